# Wine for the tests, sourced by windows_wine.sh and test_windows_release.sh.
#
# 64-bit Windows programs run under the system's wine64. 32-bit ones need
# Debian's 32-bit Wine loader, a 32-bit Linux program; where the kernel
# refuses those ("Exec format error": 32-bit emulation is off) it runs under
# qemu-i386 (package qemu-user) instead:
#   - Wine starts every new process by executing its loader from the loader's
#     own folder, so the route uses a loader folder of its own,
#     <prefix>.loader/lib/wine: real copies of Debian's loaders (Wine takes
#     its folder from the real path of the running program), "wine-i386" the
#     32-bit one, "wine" a script that runs it under qemu-i386, "wine64" the
#     native one; links to the wineserver and to the library and data folders
#     that Wine finds next to its own. The wineserver and 64-bit helpers stay
#     native.
#   - the emulator differs from the kernel in two ways that Wine notices; a
#     small library preloaded into the emulated process mends both
#     (tests/windows/qemu_i386_preload.c, built with the native gcc in 32-bit
#     mode, no 32-bit development packages needed).
#   - the prefix is made through the folder's wine64, so that the 32-bit
#     half of the prefix (syswow64) is filled by the 32-bit loader.
# XELATLAS_WINE32=native or qemu forces a route.

wine32_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wine32_system_loader=/usr/lib/wine/wine
wine32_system_loader64=/usr/lib/wine/wine64

# How 32-bit Wine runs here: prints native, qemu, or "none: <reason>".
wine32_route() {
  case "${XELATLAS_WINE32:-}" in
    native | qemu) echo "$XELATLAS_WINE32"; return ;;
  esac
  if [ ! -x "$wine32_system_loader" ]; then
    echo "none: $wine32_system_loader is missing (package wine32:i386; scripts/setup.sh installs it)"
    return
  fi
  # A qemu binfmt entry runs 32-bit programs emulated without the mends
  # below, so the loader starting is no proof of native 32-bit support.
  if "$wine32_system_loader" --version >/dev/null 2>&1 &&
    ! grep -qsx enabled /proc/sys/fs/binfmt_misc/qemu-i386; then
    echo native
  elif ! command -v qemu-i386 >/dev/null 2>&1; then
    echo "none: this kernel cannot run 32-bit programs and qemu-i386 is missing (package qemu-user; scripts/setup.sh installs it)"
  elif ! command -v gcc >/dev/null 2>&1; then
    echo "none: this kernel cannot run 32-bit programs and gcc, which builds the qemu preload library, is missing"
  else
    echo qemu
  fi
}

# Makes (or keeps) the loader folder of the qemu route: wine32_qemu_folder
# <prefix> prints it.
wine32_qemu_folder() { printf '%s.loader' "${1%/}"; }

wine32_prepare_qemu() {  # prefix
  local dir qemu stamp want
  dir="$(wine32_qemu_folder "$1")"
  qemu="$(command -v qemu-i386)"
  want="$(cksum <"$wine32_root/tests/windows/qemu_i386_preload.c") $(cksum <"$wine32_system_loader") $(cksum <"$wine32_system_loader64") $qemu $dir"
  stamp="$dir/stamp"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    return 0
  fi
  rm -rf "$dir"
  mkdir -p "$dir/lib/wine" "$dir/share"
  gcc -m32 -O2 -fPIC -nostdlib -shared -Wall -Wextra -Werror \
    -o "$dir/qemu_i386_preload.so" "$wine32_root/tests/windows/qemu_i386_preload.c"
  cp "$wine32_system_loader" "$dir/lib/wine/wine-i386"
  cp "$wine32_system_loader64" "$dir/lib/wine/wine64"
  ln -s /usr/lib/wine/wineserver "$dir/lib/wine/wineserver"
  ln -s /usr/lib/i386-linux-gnu "$dir/lib/i386-linux-gnu"
  ln -s /usr/lib/x86_64-linux-gnu "$dir/lib/x86_64-linux-gnu"
  ln -s /usr/share/wine "$dir/share/wine"
  # argv[0] names the loader that Wine executes for the next 32-bit process.
  cat >"$dir/lib/wine/wine" <<EOF
#!/bin/sh
exec "$qemu" -E LD_PRELOAD="$dir/qemu_i386_preload.so" -0 "$dir/lib/wine/wine" "$dir/lib/wine/wine-i386" "\$@"
EOF
  chmod +x "$dir/lib/wine/wine"
  echo "$want" >"$stamp"
}

# The wine command for Windows programs of <arch> (i686 or x86_64) in
# <prefix>, on stdout; route is the result of wine32_route. For i686 on the
# qemu route the loader folder must have been prepared.
wine32_command() {  # arch prefix route
  if [ "$1" = x86_64 ]; then
    if [ "$3" = qemu ]; then
      echo "$(wine32_qemu_folder "$2")/lib/wine/wine64"
    elif command -v wine64 >/dev/null 2>&1; then
      command -v wine64
    else
      echo "$wine32_system_loader64"
    fi
  elif [ "$3" = qemu ]; then
    echo "$(wine32_qemu_folder "$2")/lib/wine/wine"
  else
    echo "$wine32_system_loader"
  fi
}

# Starts the prefix's wineserver ($WINEPREFIX) and Wine's own service
# processes for the Wine processes of one test, and stops them when the
# script ends: wine_server_for_script <64-bit wine command>.
# A server that outlives each process keeps the services up between them,
# which saves seconds per process under the emulator. Starting the services
# natively first also matters for correctness there: a 32-bit process that
# exits while they are still starting can take longer than the second the
# wineserver allows a finished process to vanish, and is then killed
# (exit 137) although it did all its work. The server never outlives the
# script by more than a minute, even when the script is killed.
wine_server_for_script() {
  wineserver -p60 </dev/null >/dev/null 2>&1 || true
  trap 'timeout 60 wineserver -k >/dev/null 2>&1 || true' EXIT
  timeout 300 "$1" wineboot </dev/null >/dev/null 2>&1 || true
}
