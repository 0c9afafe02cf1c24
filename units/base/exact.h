#pragma once

// A unit's value as its definition gives it, exactly: a fraction of two
// integers, a power of ten and a power of pi. The definitions are written
// in it, so that every factor has both its double (for the fast
// conversion) and its exact value (for the digits the double cannot
// decide), from one expression. A decimal literal in a definition is taken
// as the decimal written; pi is `def::pi`, never the double. Anything that
// does not fit stops the build.

#include <cstdint>
#include <numbers>

namespace kvx {

// 128-bit integers, a GNU extension.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

class Exact {
 public:
  using Int = Int128;

  constexpr Exact() = default;
  constexpr Exact(int n) : num_(n) {}
  constexpr Exact(long n) : num_(n) {}
  constexpr Exact(long long n) : num_(n) {}
  // A literal: the shortest decimal that reads back as `d`, which is the
  // decimal written whenever it has at most 15 significant digits.
  constexpr Exact(double d) { *this = from_literal(d); }

  static constexpr Exact ten_to(int e) {
    Exact x(1);
    x.ten_ = e;
    return x;
  }
  static constexpr Exact pi_to(int k) {
    Exact x(1);
    x.pi_ = k;
    return x;
  }

  constexpr Int num() const { return num_; }
  constexpr Int den() const { return den_; }
  constexpr int ten() const { return ten_; }
  constexpr int pi() const { return pi_; }

  friend constexpr Exact operator*(Exact a, Exact b) {
    Exact r;
    const Int g1 = gcd(a.num_, b.den_);
    const Int g2 = gcd(b.num_, a.den_);
    r.num_ = product(a.num_ / g1, b.num_ / g2);
    r.den_ = product(a.den_ / g2, b.den_ / g1);
    r.ten_ = a.ten_ + b.ten_;
    r.pi_ = a.pi_ + b.pi_;
    r.normalize();
    return r;
  }
  friend constexpr Exact operator/(Exact a, Exact b) {
    if (b.num_ == 0) {
      throw "a definition divides by zero";
    }
    Exact inv;
    inv.num_ = b.num_ < 0 ? -b.den_ : b.den_;
    inv.den_ = b.num_ < 0 ? -b.num_ : b.num_;
    inv.ten_ = -b.ten_;
    inv.pi_ = -b.pi_;
    return a * inv;
  }

  // Near the exact value: a few roundings from it, which the fast
  // conversion's error bound allows for.
  constexpr double to_double() const {
    double v = static_cast<double>(num_) / static_cast<double>(den_);
    for (int i = 0; i < ten_; ++i) {
      v *= 10;
    }
    for (int i = 0; i > ten_; --i) {
      v /= 10;
    }
    for (int i = 0; i < pi_; ++i) {
      v *= std::numbers::pi;
    }
    for (int i = 0; i > pi_; --i) {
      v /= std::numbers::pi;
    }
    return v;
  }

 private:
  static constexpr Int gcd(Int a, Int b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
      const Int t = a % b;
      a = b;
      b = t;
    }
    return a == 0 ? 1 : a;
  }
  static constexpr Int product(Int a, Int b) {
    Int r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
      throw "a definition's exact value is too long: split it up";
    }
    return r;
  }

  constexpr void normalize() {
    if (num_ == 0) {
      den_ = 1;
      ten_ = 0;
      pi_ = 0;
      return;
    }
    const Int g = gcd(num_, den_);
    num_ /= g;
    den_ /= g;
    while (num_ % 10 == 0) {
      num_ /= 10;
      ++ten_;
    }
    while (den_ % 10 == 0) {
      den_ /= 10;
      --ten_;
    }
  }

  // 10^k for 0 <= k <= 22, exact in a double.
  static constexpr double exact_power(int k) {
    double p = 1;
    for (int i = 0; i < k; ++i) {
      p *= 10;
    }
    return p;
  }

  static constexpr Exact from_literal(double d) {
    if (d == std::numbers::pi) {
      throw "write pi as def::pi, not as a double";
    }
    if (d == 0) {
      return Exact(0);
    }
    const bool negative = d < 0;
    const double a = negative ? -d : d;
    int lead = 0;  // the power of ten of the leading digit
    for (double t = a; t >= 10; t /= 10) {
      ++lead;
    }
    for (double t = a; t < 1; t *= 10) {
      --lead;
    }
    for (int digits = 1; digits <= 17; ++digits) {
      const int k = digits - 1 - lead;  // a = m / 10^k
      if (k < -22) {
        continue;  // more digits bring the power into reach
      }
      if (k > 22) {
        break;
      }
      const double scaled = k >= 0 ? a * exact_power(k) : a / exact_power(-k);
      const auto guess = static_cast<long long>(scaled + 0.5);
      for (long long m = guess - 1; m <= guess + 1; ++m) {
        if (m <= 0 || m > (1LL << 53)) {
          continue;
        }
        // One correctly rounded operation: the double the literal gave.
        const double back = k >= 0 ? static_cast<double>(m) / exact_power(k)
                                   : static_cast<double>(m) * exact_power(-k);
        if (back == a) {
          Exact x(negative ? -m : m);
          x.ten_ = -k;
          x.normalize();
          return x;
        }
      }
    }
    throw "a literal beyond 1e22 or below 1e-22: write it with def::ten";
  }

  Int num_ = 0;
  Int den_ = 1;
  int ten_ = 0;
  int pi_ = 0;
};

}  // namespace kvx
