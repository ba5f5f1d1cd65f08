#!/usr/bin/env bash
# A private CUPS scheduler for the tests, with one PDF queue.
#
#   eval "$(scripts/cups-server.sh start DIR)"   starts it under DIR and prints
#                                                the variables the tests read
#   scripts/cups-server.sh stop DIR              stops it (by its process id)
#                                                and removes what it installed
#
# The queue "SheetcrafterPDF" writes every printed job as a PDF file into
# DIR/out. Nothing of the system's own scheduler is used or changed, apart
# from one CUPS-PDF instance file (/etc/cups/cups-pdf-NAME.conf) that the
# PDF backend can only read from there.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
instance="sc$(echo -n "$(realpath -m "$dir")" | md5sum | cut -c1-10)"
pdfconf="/etc/cups/cups-pdf-$instance.conf"

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/cupsd.pid"
  fi
  rm -f "$pdfconf"
}

if [ "$cmd" = stop ]; then
  stop
  exit 0
fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

why=""
if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  why="cupsd or lpadmin is not installed"
elif [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  why="the CUPS-PDF backend is not installed"
elif [ "$(id -u)" != 0 ]; then
  why="the CUPS-PDF backend needs root"
fi
if [ -n "$why" ]; then
  echo "export SC_CUPS_SKIP='$why'"
  exit 0
fi

stop
rm -rf "$dir"
mkdir -p "$dir"/{etc/ppd,spool/tmp,run,cache,log,out}
chmod 0755 "$dir" "$dir"/etc "$dir"/etc/ppd
chmod 1777 "$dir/out"
sock="$dir/cups.sock"
cat > "$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
StateDir $dir/run
CacheDir $dir/cache
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
DataDir /usr/share/cups
ServerBin /usr/lib/cups
SystemGroup root
FileDevice No
CONF
cat > "$dir/etc/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
MaxJobs 0
PreserveJobHistory No
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$pdfconf" <<CONF
Out $dir/out
AnonDirName $dir/out
Label 0
Grp root
CONF

/usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
  >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
if [ ! -S "$sock" ]; then
  stop
  echo "export SC_CUPS_SKIP='cupsd did not start (see $dir/log)'"
  exit 0
fi
export CUPS_SERVER="$sock"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if ! lpadmin -p SheetcrafterPDF -v "cups-pdf:/$instance" -P "$ppd" -E -o PageSize=Letter \
     >"$dir/log/lpadmin.out" 2>&1 || ! lpadmin -d SheetcrafterPDF >>"$dir/log/lpadmin.out" 2>&1; then
  stop
  echo "export SC_CUPS_SKIP='the PDF queue could not be added: $(tr -d "'" <"$dir/log/lpadmin.out" | head -c 200)'"
  exit 0
fi
echo "export CUPS_SERVER='$sock'"
echo "export SC_CUPS_QUEUE=SheetcrafterPDF"
echo "export SC_CUPS_OUT='$dir/out'"
echo "export SC_CUPS_DIR='$dir'"
