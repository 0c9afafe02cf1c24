#include "units/rounded.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/base/temperature_scale.h"
#include "units/converters/converters.h"

namespace kvx {

namespace {

// --- Digits and the general format -----------------------------------------

// A rounded magnitude: `digits` significant digits in `mantissa`, the
// leading one's power of ten `exponent`.
struct Rounded {
  std::uint64_t mantissa = 0;  // 0: the value is zero
  int exponent = 0;
};

constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
  std::array<std::uint64_t, 20> p{};
  std::uint64_t v = 1;
  for (std::uint64_t& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

// 10^k as doubles, each exact.
constexpr int exact_power_limit = 22;
constexpr std::array<double, exact_power_limit + 1> exact_powers = [] {
  std::array<double, exact_power_limit + 1> p{};
  double v = 1;
  for (double& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

// "00" to "99".
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> p{};
  for (std::size_t i = 0; i < 100; ++i) {
    p[2 * i] = static_cast<char>('0' + i / 10);
    p[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return p;
}();

// The `count` digits of `m` (which has that many) into `first`, two at a
// time from the last.
void write_digits(std::uint64_t m, int count, char* first) {
  char* p = first + count;
  while (m >= 100) {
    p -= 2;
    std::memcpy(p, digit_pairs.data() + 2 * (m % 100), 2);
    m /= 100;
  }
  if (m >= 10) {
    std::memcpy(p - 2, digit_pairs.data() + 2 * m, 2);
  } else {
    p[-1] = static_cast<char>('0' + m);
  }
}

// printf's "%.*G" of the rounded value: trailing fraction zeros dropped,
// the exponent form below 1E-04 or from 10^digits on. Runs of digits are
// copied a whole buffer's width at a time (`run`), the end then set where
// the run ends.
void write_general(bool negative, Rounded r, int digits, std::string& out) {
  if (r.mantissa == 0) {
    out.assign(1, '0');
    return;
  }
  constexpr std::size_t run = most_digits;
  std::array<char, 2 * run> ds;  // the digits, then room for a whole run
  write_digits(r.mantissa, digits, ds.data());
  int k = digits;
  while (k > 1 && ds[static_cast<std::size_t>(k - 1)] == '0') {
    --k;
  }
  std::array<char, 64> buf;  // sign, "0.000", two runs, point, exponent
  char* p = buf.data();
  *p = '-';
  p += negative ? 1 : 0;
  const int x = r.exponent;
  if (x < -4 || x >= digits) {
    *p++ = ds[0];
    if (k > 1) {
      *p++ = '.';
      std::memcpy(p, ds.data() + 1, run);
      p += k - 1;
    }
    *p++ = 'E';
    *p++ = x < 0 ? '-' : '+';
    const int a = x < 0 ? -x : x;
    if (a >= 100) {
      *p++ = static_cast<char>('0' + a / 100);
    }
    std::memcpy(p, digit_pairs.data() + 2 * (a % 100), 2);
    p += 2;
  } else if (x >= 0) {
    // The whole part's digits: the rounded digits, zeros among them.
    const int whole = x + 1;
    std::memcpy(p, ds.data(), run);
    p += whole;
    if (k > whole) {
      *p++ = '.';
      std::memcpy(p, ds.data() + whole, run);
      p += k - whole;
    }
  } else {
    std::memcpy(p, "0.000", 5);
    p += 1 - x;
    std::memcpy(p, ds.data(), run);
    p += k;
  }
  out.assign(buf.data(), p);
}

// --- Unsigned integers of any length ----------------------------------------

class Big {
 public:
  Big() = default;
  explicit Big(UInt128 v) {
    while (v != 0) {
      w_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  bool is_zero() const { return w_.empty(); }
  // The 64 bits from the leading one on, as a number.
  std::uint64_t leading_bits() const {
    const std::size_t n = bits();
    std::uint64_t top = 0;
    for (std::size_t i = 0; i < 64; ++i) {
      top <<= 1;
      if (i < n) {
        const std::size_t bit = n - 1 - i;
        top |= (w_[bit / 32] >> (bit % 32)) & 1U;
      }
    }
    return top;
  }
  std::size_t bits() const {
    return w_.empty() ? 0 : w_.size() * 32 - static_cast<std::size_t>(__builtin_clz(w_.back()));
  }

  void multiply(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& x : w_) {
      const std::uint64_t t = std::uint64_t{x} * m + carry;
      x = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) {
      w_.push_back(static_cast<std::uint32_t>(carry));
    }
    trim();
  }
  // Divides in place; the remainder is dropped.
  void divide(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (std::size_t i = w_.size(); i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | w_[i];
      w_[i] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    trim();
  }

  friend Big operator*(const Big& a, const Big& b) {
    Big r;
    if (a.is_zero() || b.is_zero()) {
      return r;
    }
    r.w_.assign(a.w_.size() + b.w_.size(), 0);
    for (std::size_t i = 0; i < a.w_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.w_.size(); ++j) {
        const std::uint64_t t = std::uint64_t{a.w_[i]} * b.w_[j] + r.w_[i + j] + carry;
        r.w_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      r.w_[i + b.w_.size()] = static_cast<std::uint32_t>(carry);
    }
    r.trim();
    return r;
  }

  friend Big operator+(const Big& a, const Big& b) {
    Big r;
    const std::size_t n = std::max(a.w_.size(), b.w_.size());
    r.w_.resize(n + 1);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t t = std::uint64_t{a.word(i)} + b.word(i) + carry;
      r.w_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    r.w_[n] = static_cast<std::uint32_t>(carry);
    r.trim();
    return r;
  }

  // a - b, for a >= b.
  friend Big operator-(const Big& a, const Big& b) {
    Big r = a;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < r.w_.size(); ++i) {
      std::int64_t t = std::int64_t{r.w_[i]} - b.word(i) - borrow;
      borrow = t < 0 ? 1 : 0;
      r.w_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    r.trim();
    return r;
  }

  Big shifted(std::size_t n) const {
    Big r;
    if (is_zero()) {
      return r;
    }
    const std::size_t words = n / 32;
    const unsigned bit = static_cast<unsigned>(n % 32);
    r.w_.assign(words, 0);
    std::uint32_t carry = 0;
    for (std::uint32_t x : w_) {
      r.w_.push_back(bit == 0 ? x : (x << bit) | carry);
      carry = bit == 0 ? 0 : x >> (32 - bit);
    }
    if (carry != 0) {
      r.w_.push_back(carry);
    }
    return r;
  }

  friend int compare(const Big& a, const Big& b) {
    if (a.w_.size() != b.w_.size()) {
      return a.w_.size() < b.w_.size() ? -1 : 1;
    }
    for (std::size_t i = a.w_.size(); i-- > 0;) {
      if (a.w_[i] != b.w_[i]) {
        return a.w_[i] < b.w_[i] ? -1 : 1;
      }
    }
    return 0;
  }

 private:
  std::uint32_t word(std::size_t i) const { return i < w_.size() ? w_[i] : 0; }
  void trim() {
    while (!w_.empty() && w_.back() == 0) {
      w_.pop_back();
    }
  }

  std::vector<std::uint32_t> w_;  // least significant first
};

Big ten_to(int n) {
  Big r(1);
  for (; n >= 9; n -= 9) {
    r.multiply(1'000'000'000);
  }
  for (; n > 0; --n) {
    r.multiply(10);
  }
  return r;
}

Big times_ten_to(const Big& a, int n) {
  return n <= 0 ? a : a * ten_to(n);
}

// floor(a / b) for a quotient below 2^62, and the remainder: the leading
// 64 bits of each give the quotient within a few units, and the remainder
// puts it right.
std::pair<std::uint64_t, Big> divide(const Big& a, const Big& b) {
  if (compare(a, b) < 0) {
    return {0, a};
  }
  const std::size_t shift = a.bits() - b.bits();
  const long double ratio =
      static_cast<long double>(a.leading_bits()) / static_cast<long double>(b.leading_bits()) *
      static_cast<long double>(std::uint64_t{1} << std::min<std::size_t>(shift, 62));
  auto q = static_cast<std::uint64_t>(ratio);
  q = q > 0 ? q - 1 : 0;  // from below, so that the remainder starts non-negative
  Big product = b * Big(q);
  while (compare(product, a) > 0) {
    q -= 1;
    product = product - b;
  }
  Big r = a - product;
  while (compare(r, b) >= 0) {
    r = r - b;
    ++q;
  }
  return {q, r};
}

// a / b (both non-zero) to `digits` digits, an exact tie away from zero.
Rounded round_ratio(const Big& a, const Big& b, int digits) {
  const std::uint64_t low = powers_of_ten[static_cast<std::size_t>(digits - 1)];
  const std::uint64_t high = powers_of_ten[static_cast<std::size_t>(digits)];
  // A first guess at the quotient's power of ten, floor(bits x log10 2),
  // in integers: a call to libm's floor would link a library kalvex needs
  // nowhere else.
  const long long scaled = (static_cast<long long>(a.bits()) - static_cast<long long>(b.bits())) *
                           30103;  // log10 2 = 0.30103
  int x = static_cast<int>(scaled >= 0 ? scaled / 100000 : -((-scaled + 99999) / 100000));
  for (;;) {
    const int s = digits - 1 - x;
    const Big num = times_ten_to(a, s);
    const Big den = times_ten_to(b, -s);
    auto [q, r] = divide(num, den);
    if (q >= high) {
      ++x;
      continue;
    }
    if (q < low) {
      --x;
      continue;
    }
    if (compare(r.shifted(1), den) >= 0) {
      ++q;
      if (q == high) {
        q = low;
        ++x;
      }
    }
    return {q, x};
  }
}

// Compares a / b with 10^e.
int compare_with_power(const Big& a, const Big& b, int e) {
  return compare(times_ten_to(a, -e), times_ten_to(b, e));
}

// a / b lies in the showable range, 1E-307 to 1E+307. Between 2^-1015 and
// 2^1015 it does without a doubt.
bool showable(const Big& a, const Big& b) {
  const auto bits = static_cast<long long>(a.bits()) - static_cast<long long>(b.bits());
  if (bits > -1015 && bits < 1015) {
    return true;
  }
  return compare_with_power(a, b, -307) >= 0 && compare_with_power(a, b, 307) <= 0;
}

// --- Exact values -------------------------------------------------------------

// A signed fraction.
struct Fraction {
  bool negative = false;
  Big num;
  Big den{1};
};

Fraction fraction(long long n, long long d) {
  return {n < 0, Big(static_cast<UInt128>(n < 0 ? -n : n)), Big(static_cast<UInt128>(d))};
}

Fraction operator+(const Fraction& a, const Fraction& b) {
  const Big x = a.num * b.den;
  const Big y = b.num * a.den;
  Fraction r;
  r.den = a.den * b.den;
  if (a.negative == b.negative) {
    r.num = x + y;
    r.negative = a.negative;
  } else if (compare(x, y) >= 0) {
    r.num = x - y;
    r.negative = a.negative;
  } else {
    r.num = y - x;
    r.negative = b.negative;
  }
  return r;
}

Fraction operator*(const Fraction& a, const Fraction& b) {
  return {a.negative != b.negative, a.num * b.num, a.den * b.den};
}

Fraction scaled(Fraction f, int e) {
  f.num = times_ten_to(f.num, e);
  f.den = times_ten_to(f.den, -e);
  return f;
}

// The typed decimal: sign, digits, the power of ten of the last digit.
struct Decimal {
  bool negative = false;
  Big digits;
  long long exponent = 0;
  long long lead = 0;  // the power of ten of the leading digit
};

std::optional<Decimal> decimal_of(std::string_view s) {
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  while (!s.empty() && s.back() == ' ') {
    s.remove_suffix(1);
  }
  Decimal d;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    d.negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long count = 0;  // significant digits
  long long after_point = 0;
  bool point = false;
  bool any = false;
  std::size_t i = 0;
  std::uint32_t chunk = 0;
  int chunk_len = 0;
  for (; i < s.size() && (s[i] == '.' || (s[i] >= '0' && s[i] <= '9')); ++i) {
    if (s[i] == '.') {
      if (point) {
        return std::nullopt;
      }
      point = true;
      continue;
    }
    any = true;
    after_point += point ? 1 : 0;
    if (count == 0 && s[i] == '0') {
      continue;
    }
    ++count;
    chunk = chunk * 10 + static_cast<std::uint32_t>(s[i] - '0');
    if (++chunk_len == 9) {
      d.digits.multiply(1'000'000'000);
      d.digits = d.digits + Big(chunk);
      chunk = 0;
      chunk_len = 0;
    }
  }
  if (!any) {
    return std::nullopt;
  }
  for (int k = 0; k < chunk_len; ++k) {
    d.digits.multiply(10);
  }
  d.digits = d.digits + Big(chunk);
  long long e = 0;
  if (i < s.size()) {
    if (s[i] != 'e' && s[i] != 'E') {
      return std::nullopt;
    }
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      neg = s[i] == '-';
      ++i;
    }
    if (i == s.size()) {
      return std::nullopt;
    }
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') {
        return std::nullopt;
      }
      e = std::min(e * 10 + (s[i] - '0'), 1'000'000'000LL);
    }
    e = neg ? -e : e;
  }
  d.exponent = e - after_point;
  d.lead = d.exponent + count - 1;
  return d;
}

// The shortest decimal that reads as `v`: what an empty typed text means.
std::string shortest_text(double v) {
  std::array<char, 32> buf;
  char* end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
  return std::string(buf.data(), end);
}

int prefix_power(std::int8_t prefix) {
  return prefix < 0 ? 0 : prefix_powers[static_cast<std::size_t>(prefix)];
}

// A square or cubic unit's prefix applies twice or three times.
int side_power(Side s) {
  return prefix_power(s.prefix) * prefix_exponent(s.unit);
}

// Far enough out that no factor or prefix brings a number back into the
// showable range; a temperature reading that small is as good as its sign
// for every digit shown.
constexpr long long beyond_any_factor = 500;

// A value: sign * num / den * pi^pi_power.
struct ExactValue {
  bool negative = false;
  Big num;
  Big den{1};
  int pi_power = 0;
};

// pi as an interval [lo, hi] / scale, `digits` decimal digits (Machin's
// formula; each truncated division is off by less than one unit).
struct PiBounds {
  Big lo, hi, scale;
};

PiBounds pi_bounds(int digits) {
  const Big scale = ten_to(digits + 10);
  Big plus;
  Big minus;
  long long terms = 0;
  // weight * arctan(1 / x), added or taken off.
  const auto arctan_inverse = [&](std::uint32_t x, std::uint32_t weight, bool add) {
    Big power = scale;
    power.multiply(weight);
    power.divide(x);
    for (std::uint32_t k = 0; !power.is_zero(); ++k) {
      Big t = power;
      t.divide(2 * k + 1);
      Big& sum = (k % 2 == 0) == add ? plus : minus;
      sum = sum + t;
      power.divide(x * x);
      ++terms;
    }
  };
  arctan_inverse(5, 16, true);
  arctan_inverse(239, 4, false);
  const Big p = plus - minus;
  const Big err(static_cast<UInt128>(2 * terms + 2));
  return {p - err, p + err, scale};
}

Big power(const Big& b, int n) {
  Big r(1);
  for (int i = 0; i < n; ++i) {
    r = r * b;
  }
  return r;
}

// The value's magnitude, between two fractions: exactly it when no pi is
// in it.
std::pair<Fraction, Fraction> bounds(const ExactValue& v, const PiBounds* pi) {
  if (v.pi_power == 0) {
    const Fraction f{false, v.num, v.den};
    return {f, f};
  }
  const int n = v.pi_power < 0 ? -v.pi_power : v.pi_power;
  const Big s = power(pi->scale, n);
  const Big lo = power(pi->lo, n);
  const Big hi = power(pi->hi, n);
  if (v.pi_power > 0) {
    return {{false, v.num * lo, v.den * s}, {false, v.num * hi, v.den * s}};
  }
  return {{false, v.num * s, v.den * hi}, {false, v.num * s, v.den * lo}};
}

// The showable range and the digits of an exact value.
Converted round_exact(const ExactValue& v, int digits, std::string& out) {
  if (v.num.is_zero()) {
    out.assign(1, '0');
    return 0.0;
  }
  std::optional<PiBounds> pi;
  for (int pi_digits = 40;; pi_digits *= 2) {
    if (v.pi_power != 0) {
      pi = pi_bounds(pi_digits);
    }
    const auto [lo, hi] = bounds(v, pi ? &*pi : nullptr);
    const bool lo_in = showable(lo.num, lo.den);
    const bool hi_in = v.pi_power == 0 ? lo_in : showable(hi.num, hi.den);
    if (lo_in != hi_in) {
      continue;
    }
    if (!lo_in) {
      return ConvError::out_of_range;
    }
    const Rounded a = round_ratio(lo.num, lo.den, digits);
    const Rounded b = v.pi_power == 0 ? a : round_ratio(hi.num, hi.den, digits);
    if (a.mantissa == b.mantissa && a.exponent == b.exponent) {
      write_general(v.negative, a, digits, out);
      double shown = 0;
      std::from_chars(out.data(), out.data() + out.size(), shown);
      return shown;
    }
  }
}

Fraction typed_fraction(const Decimal& d, int prefix) {
  Fraction f{d.negative, d.digits, Big(1)};
  return scaled(f, static_cast<int>(d.exponent) + prefix);
}

// The reading in kelvins of a reading on a scale, and back, exactly.
Fraction to_kelvin(TemperatureScale s, const Fraction& x) {
  const Fraction above_zero = x + fraction(-absolute_zero_hundredths(s), 100);
  return has_small_degrees(s) ? above_zero * fraction(5, 9) : above_zero;
}

Fraction from_kelvin(TemperatureScale s, const Fraction& k) {
  return (has_small_degrees(s) ? k * fraction(9, 5) : k) +
         fraction(absolute_zero_hundredths(s), 100);
}

TemperatureScale scale_of(std::size_t unit) {
  return temperature_scale_of(units[unit].name());
}

Converted exact_reading(const Decimal& typed, Side from, Side to, int digits, std::string& out) {
  Decimal d = typed;
  if (!d.digits.is_zero() && d.lead + prefix_power(from.prefix) > beyond_any_factor) {
    return d.negative ? ConvError::below_absolute_zero : ConvError::out_of_range;
  }
  if (!d.digits.is_zero() && d.lead + prefix_power(from.prefix) < -beyond_any_factor) {
    d.digits = Big(1);
    d.exponent = -beyond_any_factor - 1 - prefix_power(from.prefix);
  }
  const Fraction kelvin =
      to_kelvin(scale_of(from.unit), typed_fraction(d, prefix_power(from.prefix)));
  if (kelvin.negative && !kelvin.num.is_zero()) {
    return ConvError::below_absolute_zero;
  }
  const Fraction r = scaled(from_kelvin(scale_of(to.unit), kelvin), -prefix_power(to.prefix));
  return round_exact({r.negative, r.num, r.den, 0}, digits, out);
}

Big magnitude(Exact::Int n) {
  return Big(static_cast<UInt128>(n < 0 ? -n : n));
}

Converted exact_amount(const Decimal& d, Side from, Side to, int digits, std::string& out) {
  if (d.digits.is_zero()) {
    out.assign(1, '0');
    return 0.0;
  }
  if (d.lead > beyond_any_factor || d.lead < -beyond_any_factor) {
    return ConvError::out_of_range;
  }
  const Exact& f = units[from.unit].exact;
  const Exact& t = units[to.unit].exact;
  ExactValue v;
  v.negative = d.negative;
  v.num = d.digits * magnitude(f.num()) * magnitude(t.den());
  v.den = magnitude(f.den()) * magnitude(t.num());
  const int e =
      static_cast<int>(d.exponent) + f.ten() - t.ten() + side_power(from) - side_power(to);
  v.num = times_ten_to(v.num, e);
  v.den = times_ten_to(v.den, -e);
  v.pi_power = f.pi() - t.pi();
  return round_exact(v, digits, out);
}

// A fuel economy: the reference reached by a factor or its reciprocal on
// each side; a positive value only, no prefixes (the double conversion has
// refused all else).
Converted exact_economy(const Decimal& d, Side from, Side to, int digits, std::string& out) {
  if (d.digits.is_zero() || d.negative) {
    return ConvError::outside_domain;
  }
  if (d.lead > beyond_any_factor || d.lead < -beyond_any_factor) {
    return ConvError::out_of_range;
  }
  const UnitRecord& f = units[from.unit];
  const UnitRecord& t = units[to.unit];
  // value = x^(+-1) * num / den
  Big num(1);
  Big den(1);
  const auto times = [](Big& n, Big& m, const Exact& e) {
    n = n * magnitude(e.num());
    m = m * magnitude(e.den());
    n = times_ten_to(n, e.ten());
    m = times_ten_to(m, -e.ten());
  };
  // The reference is x * f, or f / x for a reciprocal FROM unit; the result
  // the reference / t, or t / reference for a reciprocal TO unit.
  const bool x_up = f.reciprocal == t.reciprocal;
  const bool f_up = !t.reciprocal;
  times(f_up ? num : den, f_up ? den : num, f.exact);
  times(t.reciprocal ? num : den, t.reciprocal ? den : num, t.exact);
  const Fraction x = typed_fraction(d, 0);
  ExactValue v;
  v.num = num * (x_up ? x.num : x.den);
  v.den = den * (x_up ? x.den : x.num);
  return round_exact(v, digits, out);
}

Converted exact_conversion(std::string_view typed, double value, Side from, Side to, int digits,
                           std::string& out) {
  const std::string shortest = typed.empty() ? shortest_text(value) : std::string();
  std::optional<Decimal> d = decimal_of(typed.empty() ? std::string_view(shortest) : typed);
  if (!d) {
    d = decimal_of(shortest_text(value));
  }
  if (!d) {
    return ConvError::out_of_range;  // no finite number
  }
  switch (quantities[quantity_of_unit(from.unit)].arithmetic) {
    case Arithmetic::temperature:
      return exact_reading(*d, from, to, digits, out);
    case Arithmetic::reciprocal:
      return exact_economy(*d, from, to, digits, out);
    case Arithmetic::linear:
      break;
  }
  return exact_amount(*d, from, to, digits, out);
}

// --- The fast path --------------------------------------------------------

// The double conversion's error is far below 64 units in the last place:
// a typed number read, two factors a few roundings each from their
// definitions, their quotient, the product and two prefixes.
constexpr double relative_error = 64 * std::numeric_limits<double>::epsilon() / 2;

// a * 10^k, counting its roundings (each off by at most half a unit in the
// last place): one within 10^22 either way, one more for each further 10^22.
double times_power_of_ten(double a, int k, int& roundings) {
  for (; k > exact_power_limit; k -= exact_power_limit) {
    a *= exact_powers[exact_power_limit];
    ++roundings;
  }
  for (; k < -exact_power_limit; k += exact_power_limit) {
    a /= exact_powers[exact_power_limit];
    ++roundings;
  }
  ++roundings;
  return k >= 0 ? a * exact_powers[static_cast<std::size_t>(k)]
                : a / exact_powers[static_cast<std::size_t>(-k)];
}

// The power of ten of a normal magnitude's leading digit, or one less:
// floor(log10(2) * its binary exponent), exact for exponents below 1650.
int lead_power_estimate(double a) {
  const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) - 1023;
  return (binary * 78913) >> 18;
}

// Beyond 14 digits the double's error bound is more than half a unit of
// the last digit shown: it never decides them.
constexpr int most_decided_digits = 14;

// The rounding of a magnitude `a` (a normal double) to `digits` digits
// when the double decides it: the exact value lies within `relative` * a
// of it, and what lies past the digits shown must stay clear of a half by
// more than that. `a` scaled to an integer of `digits` digits (or one more,
// the leading digit's power of ten being found from the binary exponent to
// within one) splits into the shown digits and the rest, exactly.
std::optional<Rounded> decided(double a, double relative, int digits) {
  if (digits > most_decided_digits) {
    return std::nullopt;
  }
  const int lead = lead_power_estimate(a);
  int roundings = 0;
  const double s = times_power_of_ten(a, digits - 1 - lead, roundings);
  const auto n = static_cast<std::size_t>(digits);
  if (!(s >= exact_powers[n - 1] && s < exact_powers[n + 1])) [[unlikely]] {
    return std::nullopt;  // a rounding across a power of ten
  }
  const bool one_more = s >= exact_powers[n];
  std::uint64_t shown = static_cast<std::uint64_t>(s);
  double rest = s - static_cast<double>(shown);  // exact: s is below 2^53
  double half = 0.5;
  if (one_more) {
    rest += static_cast<double>(shown % 10);
    shown /= 10;
    half = 5;
  }
  // How far the exact value, scaled alike, may lie from s (in s's ones),
  // with room for the roundings of this sum itself.
  const double error = s * (relative * 1.0001 + roundings * 0x1p-52);
  if (!(std::fabs(rest - half) > error)) [[unlikely]] {
    return std::nullopt;
  }
  int exponent = lead + (one_more ? 1 : 0);
  if (rest > half && ++shown == powers_of_ten[n]) {
    shown = powers_of_ten[n - 1];
    ++exponent;
  }
  return Rounded{shown, exponent};
}

// A typed number the double reads without a sure sign or magnitude: an
// underflow, an overflow, a subnormal.
bool typed_in_doubt(double value) {
  const double a = std::fabs(value);
  return value != 0 && !(a >= 1e-290 && a <= 1e290);
}

bool near_range_limit(double v) {
  const double a = std::fabs(v);
  return (a > 1e306 || a < 1e-306) && v != 0;
}

// A prefixed amount is converted in steps: the factor, the FROM prefix,
// the TO prefix, each a power of ten away from the result. A step below
// the normal doubles loses digits the error bound does not allow for.
bool steps_below_normal(double v, Side from, Side to) {
  if ((from.prefix < 0 && to.prefix < 0) || v == 0) [[likely]] {
    return false;
  }
  const int after_from_prefix = lead_power_estimate(std::fabs(v)) + side_power(to);
  return std::min(after_from_prefix, after_from_prefix - side_power(from)) < -307;
}

// A temperature reading within a hair of absolute zero on its scale.
bool near_absolute_zero(double value, Side from) {
  const double reading = from.prefix >= 0 ? detail::times_prefix(value, from) : value;
  const double zero = absolute_zero(from.unit);
  return std::fabs(reading - zero) <= 1e-12 * (std::fabs(zero) + std::fabs(reading));
}

// A converted reading's error bound: its relative error, and that of the
// scales' offset.
double reading_error_bound(double value, double v, Side from, Side to) {
  // An offset, where the scales differ, is a few hundred degrees; the TO
  // prefix divides it.
  const double reading = from.prefix >= 0 ? detail::times_prefix(value, from) : value;
  const double to_scale =
      to.prefix >= 0 ? prefix_factors[static_cast<std::size_t>(to.prefix)] : 1.0;
  const double offset = from.unit == to.unit ? 0.0
                                             : std::fabs(absolute_zero(from.unit)) +
                                                   std::fabs(absolute_zero(to.unit));
  return relative_error * ((2 * std::fabs(reading) + offset) / to_scale + std::fabs(v));
}

}  // namespace

Converted convert_rounded(std::string_view typed, double value, Side from, Side to, int digits,
                          std::string& out, RoundingPath* path) {
  digits = std::clamp(digits, fewest_digits, most_digits);
  if (path != nullptr) {
    *path = RoundingPath::fast;
  }
  const Converted r = convert(value, from, to);
  const bool reading =
      quantities[quantity_of_unit(from.unit)].arithmetic == Arithmetic::temperature;
  if (!r && r.error() != ConvError::out_of_range &&
      !(r.error() == ConvError::below_absolute_zero && near_absolute_zero(value, from))) {
    return r;
  }
  if (r && !typed_in_doubt(value) && !near_range_limit(*r) &&
      !(reading ? near_absolute_zero(value, from) : steps_below_normal(*r, from, to))) [[likely]] {
    if (*r != 0) [[likely]] {
      // An amount's error is relative; a reading's is the offset's too.
      const double relative =
          reading ? reading_error_bound(value, *r, from, to) / std::fabs(*r) : relative_error;
      if (const std::optional<Rounded> d = decided(std::fabs(*r), relative, digits)) [[likely]] {
        write_general(*r < 0, *d, digits, out);
        return r;
      }
    } else if (!reading || reading_error_bound(value, *r, from, to) == 0) {
      out.assign(1, '0');
      return r;
    }
  }
  if (path != nullptr) {
    *path = RoundingPath::exact;
  }
  return exact_conversion(typed, value, from, to, digits, out);
}

void typed_rounded(std::string_view typed, double value, int digits, std::string& out) {
  digits = std::clamp(digits, fewest_digits, most_digits);
  if (value == 0) {
    out = "0";
    return;
  }
  if (!typed_in_doubt(value)) {
    if (const std::optional<Rounded> d = decided(std::fabs(value), relative_error, digits)) {
      write_general(value < 0, *d, digits, out);
      return;
    }
  }
  const std::string shortest = typed.empty() ? shortest_text(value) : std::string();
  const std::optional<Decimal> d = decimal_of(typed.empty() ? std::string_view(shortest) : typed);
  if (!d || d->digits.is_zero()) {
    out = "0";
    return;
  }
  if (d->lead <= beyond_any_factor && d->lead >= -beyond_any_factor) {
    const Fraction f = typed_fraction(*d, 0);
    if (round_exact({f.negative, f.num, f.den, 0}, digits, out)) {
      return;
    }
  }
  // Beyond the showable range: the nearest double's digits.
  format_general_into(out, value, digits);
}

}  // namespace kvx
