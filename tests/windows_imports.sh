#!/bin/sh
# The Windows programs need only Windows' own DLLs, KERNEL32.dll and msvcrt.dll, as the README
# says: each program's import table, as objdump reads it, names those and no other.
# usage: windows_imports.sh OBJDUMP PROGRAM.exe...
objdump=$1
shift
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u | tr '\n' ' ')
  if [ -z "$dlls" ]; then
    echo "FAIL $program: no import table read"
    status=1
  fi
  for dll in $dlls; do
    case $dll in
      KERNEL32.dll | msvcrt.dll) ;;
      *) echo "FAIL $program imports $dll"; status=1 ;;
    esac
  done
  echo "$(basename "$program"): $dlls"
done
exit $status
