# bash completion for kalvex: its options, and unit names and the common
# symbols for FROM and TO (after --list, quantity names as well). The names come from the program
# itself (kalvex --list), so they always match its catalogue; readline
# quotes the blanks and parentheses in them.

_kalvex() {
  # $2 is the word being completed: unquoted when a quote is open, with
  # its backslashes otherwise (no unit name holds one).
  local cur=${2//\\/} word i operands=0 list=0 batch=0 options_done=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --) options_done=1 ;;
      --help | -h | --version) return 0 ;;
      --list) ((options_done)) || list=1 ;;
      --batch) ((options_done)) || batch=1 ;;
      --line | --record) ;;
      --digits) ((options_done)) && operands=$((operands + 1)) || i=$((i + 1)) ;;
      *) operands=$((operands + 1)) ;;
    esac
  done
  COMPREPLY=()
  # The count after --digits.
  if ((!options_done)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == --digits ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(seq 1 17)" -- "$cur")
    return 0
  fi
  if ((!options_done)) && [[ $cur == -* ]]; then
    local opts="--line --record --digits --batch --list --names --history --help --version --"
    ((COMP_CWORD == 1)) || opts="--line --record --digits --batch --list --"
    mapfile -t COMPREPLY < <(compgen -W "$opts" -- "$cur")
    return 0
  fi
  ((batch)) && return 0
  if ((list)); then
    ((operands == 0)) || return 0
  elif ((operands == 0 || operands > 2)); then
    return 0 # VALUE is a number; nothing follows TO
  fi
  local quantity name prefix
  local -a names=()
  local -A seen=()
  compopt -o filenames 2>/dev/null
  local -a prefixable=()
  while IFS=$'\t' read -r quantity name; do
    if ((list)) && [[ -z ${seen[$quantity]} && $quantity == "$cur"* ]]; then
      seen[$quantity]=1
      COMPREPLY+=("$quantity")
    fi
    names+=("$name")
    # No SI prefix applies to a fuel economy.
    [[ $quantity == "Fuel economy" ]] && prefixable+=(0) || prefixable+=(1)
  done < <("${COMP_WORDS[0]}" --list 2>/dev/null)
  # A unit name, or one with an SI prefix in front of it.
  prefix=
  for word in atto femto pico nano micro milli centi deci deka hecto kilo mega giga tera peta exa; do
    [[ $cur == "$word"* ]] && prefix=$word
  done
  # The common symbols, which the catalogue names do not show.
  for word in m km cm mm um nm ft in yd mi nmi kn mph km/h m/s ft/s lb oz g kg mg t st \
    Pa kPa hPa MPa bar mbar psi atm Torr mmHg N kN lbf J kJ MJ cal kcal eV Wh kWh Btu \
    W kW MW hp A mA V kV F uF nF pF C Wb S rad deg Gy Sv Bq Ci lx Hz kHz MHz GHz rpm \
    B kB MB GB TB b bit bit/s Mbit/s L mL gal qt pt cup tbsp tsp floz m2 km2 ft2 ha ac \
    m3 ft3 s ms min h d yr degC degF K mpg km/L L/100km; do
    [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
  done
  for i in "${!names[@]}"; do
    name=${names[i]}
    [[ $name == "$cur"* ]] && COMPREPLY+=("$name")
    [[ -n $prefix && ${prefixable[i]} == 1 && $prefix$name == "$cur"* ]] && COMPREPLY+=("$prefix$name")
  done
  return 0
}
complete -F _kalvex kalvex
