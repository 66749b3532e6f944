# Makes the shells' completions of sarnet, pellom and dravik from the table of their options
# (vorn.options): OUT/vorn.bash (bash's, installed under each program's name), OUT/_vorn (zsh's)
# and OUT/PROGRAM.fish (fish's, one a program).
# usage: cmake -DTABLE=vorn.options -DOUT=dir -P generate.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${TABLE}" rows REGEX "^[a-z]")
set(programs sarnet pellom dravik)
set(made "Made from packaging/completion/vorn.options: change that, not this.")

# Each program's options as bash offers them, and what each value option completes with.
set(bashoptions "")
set(bashfiles "")
set(bashtexts "")
set(bashwords "")
set(bashvalues "")
foreach(program IN LISTS programs)
  set(zsh_${program} "")
  set(fish_${program} "# fish completion for ${program}.\n# ${made}\n")
  set(keys_${program} "")
  set(options_${program} "")
endforeach()
foreach(row IN LISTS rows)
  string(REGEX REPLACE " +" ";" fields "${row}")
  list(GET fields 0 program)
  list(GET fields 1 short)
  list(GET fields 2 long)
  list(GET fields 3 takes)
  string(REPLACE "|" " " words "${takes}")
  if(long STREQUAL "OPERAND")
    set(keys_${program} "${words}")
    string(APPEND zsh_${program} " \\\n      '1:key:(${words})'")
    string(APPEND fish_${program} "complete -c ${program} -f -a '${words}'\n")
    continue()
  endif()
  set(names "")
  if(NOT short STREQUAL "-")
    list(APPEND names "${short}")
  endif()
  list(APPEND names "${long}")
  # bash: the options it offers, and the cases of the value options.
  set(valued "")
  if(NOT takes STREQUAL "-")
    set(valued "=")
  endif()
  foreach(name IN LISTS names)
    if(name MATCHES "^--")
      string(APPEND options_${program} " ${name}${valued}")
    else()
      string(APPEND options_${program} " ${name}")
    endif()
  endforeach()
  list(JOIN names " | ${program}:" prevcase)
  set(prevcase "${program}:${prevcase}")
  set(curcase "${program}:${long}=*")
  if(takes STREQUAL "FILE")
    string(APPEND bashfiles "        ${prevcase})\n            COMPREPLY=($(compgen -f -- \"$cur\"))\n            return ;;\n")
    string(APPEND bashvalues "        ${curcase})\n            COMPREPLY=($(compgen -f -- \"\${cur#*=}\"))\n            return ;;\n")
  elseif(takes STREQUAL "TEXT")
    string(APPEND bashtexts "        ${prevcase})\n            return ;;\n")
  elseif(NOT takes STREQUAL "-")
    string(APPEND bashwords "        ${prevcase})\n            COMPREPLY=($(compgen -W \"${words}\" -- \"$cur\"))\n            return ;;\n")
    string(APPEND bashvalues "        ${curcase})\n            COMPREPLY=($(compgen -W \"${words}\" -- \"\${cur#*=}\"))\n            return ;;\n")
  endif()
  # zsh: an entry of _arguments a name; fish: a line an option.
  if(takes STREQUAL "FILE")
    set(zshvalue ":file:_files")
    set(fishvalue " -r -F")
  elseif(takes STREQUAL "TEXT")
    set(zshvalue ":text: ")
    set(fishvalue " -x")
  elseif(takes STREQUAL "-")
    set(zshvalue "")
    set(fishvalue "")
  else()
    set(zshvalue ":value:(${words})")
    set(fishvalue " -x -a '${words}'")
  endif()
  foreach(name IN LISTS names)
    set(suffix "")
    if(NOT takes STREQUAL "-")
      if(name MATCHES "^--")
        set(suffix "=")
      else()
        set(suffix "+")
      endif()
    endif()
    string(APPEND zsh_${program} " \\\n      '${name}${suffix}${zshvalue}'")
  endforeach()
  set(fishnames "")
  if(NOT short STREQUAL "-")
    string(SUBSTRING "${short}" 1 -1 letter)
    string(APPEND fishnames " -s ${letter}")
  endif()
  string(SUBSTRING "${long}" 2 -1 word)
  string(APPEND fishnames " -l ${word}")
  string(APPEND fish_${program} "complete -c ${program}${fishnames}${fishvalue}\n")
endforeach()

set(bash "# bash completion for sarnet, pellom and dravik: their options, the values of those that
# take a few, files where a file is named, and the keys.
# ${made}

_vorn_complete() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
    # bash parts --format=j into \"--format\", \"=\" and \"j\" (= is one of COMP_WORDBREAKS): the
    # option is the word before the \"=\", and the value what follows it.
    if [[ $cur == \"=\" ]]; then
        prev=\${COMP_WORDS[COMP_CWORD-1]} cur=\"\"
    elif [[ $prev == \"=\" ]]; then
        prev=\${COMP_WORDS[COMP_CWORD-2]}
    fi
    local options keys
    case $1 in
")
foreach(program IN LISTS programs)
  string(STRIP "${options_${program}}" options)
  string(APPEND bash "        ${program}) options=\"${options}\" keys=\"${keys_${program}}\" ;;\n")
endforeach()
string(APPEND bash "    esac
    case $1:$prev in
${bashfiles}${bashwords}${bashtexts}    esac
    case $1:$cur in
${bashvalues}        *:-*)
            COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))
            [[ \${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
            return ;;
    esac
    COMPREPLY=($(compgen -W \"$keys\" -- \"$cur\"))
}
")
foreach(program IN LISTS programs)
  string(APPEND bash "_vorn_${program}() { _vorn_complete ${program}; }\ncomplete -F _vorn_${program} ${program}\n")
endforeach()
file(WRITE "${OUT}/vorn.bash" "${bash}")

set(zsh "#compdef sarnet pellom dravik
# zsh completion for sarnet, pellom and dravik.
# ${made}

case $service in
")
foreach(program IN LISTS programs)
  string(APPEND zsh "  ${program})\n    _arguments -s${zsh_${program}} ;;\n")
endforeach()
string(APPEND zsh "esac\n")
file(WRITE "${OUT}/_vorn" "${zsh}")

foreach(program IN LISTS programs)
  file(WRITE "${OUT}/${program}.fish" "${fish_${program}}")
endforeach()
