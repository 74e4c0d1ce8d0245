#!/usr/bin/env bash
# Runs a command beside a private CUPS scheduler with one cups-pdf queue, PayquillMargins, whose A4
# paper has an office laser printer's least margins: 6.35 mm at the sides, 12.7 mm at the top and
# bottom. The command finds the scheduler in CUPS_SERVER, the queue in PAYQUILL_CUPS_QUEUE and the
# PDF files the queue writes (the job's owner's ~/PDF) in PAYQUILL_CUPS_OUT. cups-pdf's backend
# runs only as root: elsewhere, or without cupsd and cups-pdf, the command runs alone (its test skips).
set -euo pipefail
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if [ "$(id -u)" -ne 0 ] || ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ]; then
  echo "with-cups-pdf: no cups-pdf queue here (needs root, cups and printer-driver-cups-pdf)" >&2
  exec "$@"
fi
dir=$(mktemp -d /tmp/payquill-cups.XXXXXX)
mkdir -p "$dir/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log"
cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF
# The printable area in points: 18 = 6.35 mm, 36 = 12.7 mm in from the edges of 595 x 842.
sed 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "18 36 577 806"|' "$ppd" >"$dir/ppd/PayquillMargins.ppd"
cat >"$dir/printers.conf" <<CONF
<DefaultPrinter PayquillMargins>
State Idle
Accepting Yes
DeviceURI cups-pdf:/
Shared No
</DefaultPrinter>
CONF
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
scheduler=$!
trap 'kill "$scheduler" 2>/dev/null; wait "$scheduler" 2>/dev/null; rm -rf "$dir"' EXIT
export CUPS_SERVER="$dir/cups.sock"
for _ in $(seq 100); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
export PAYQUILL_CUPS_QUEUE=PayquillMargins
PAYQUILL_CUPS_OUT="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
export PAYQUILL_CUPS_OUT
"$@"
