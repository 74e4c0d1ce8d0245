#!/usr/bin/python3
"""Mutates the spreadsheet fixtures into damaged files and runs each through the reader program
as the import runs it (512 MB memory limit, 60 s of processor time), counting how each ends:
  rows     the reader answered with the sheet's rows (frames ending in 'Z')
  messages the reader refused the file itself (exit 2): the import shows its message
  crashes  the reader died of a signal (a library fault caught): the import shows its message
  timeouts the reader ran out of processor time, or hung (killed after 5 minutes here; the
           import's clerk cancels): the import shows its message
  garbage  the reader exited 0 with frames that do not end properly: the import shows its message
Never part of the tests' pass/fail. Run it at low priority on a shared machine:
  nice -n 19 fuzz/sheet_mutations.py build/bin/payquill-sheetreader [files per format] [workers]
"""
import io, os, random, re, resource, signal, struct, subprocess, sys, tempfile, time, zipfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, '..', 'tests', 'platform', 'spreadsheet', 'fixtures')
SEEDS = {
    'xls': ['payments.xls', 'formula.xls'],
    'xlsx': ['payments.xlsx', 'formula.xlsx'],
    'ods': ['payments.ods', 'formula.ods'],
    'csv': ['payments.csv'],
}
MEMORY = 512 * 1024 * 1024
PROCESSOR_SECONDS = 60
WALL_LIMIT = 300
INTERESTING = [b'\x00', b'\xff', b'"', b',', b';', b'\n', b'\r\n', b'<', b'>', b'&', b'&amp;', b'\xef\xbb\xbf',
               b'\xff\xff\xff\x7f', b'\x00\x00\x00\x80', b'<c r="XFD1048576"><v>1</v></c>', b'99999999999',
               b'<!DOCTYPE a [<!ENTITY b "c">]>', b'-1', b'1E+308', b'\xc3\x28']


def mutate_bytes(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        kind = rng.randrange(6)
        at = rng.randrange(len(data) + 1)
        if kind == 0 and data:  # flip bits
            data[min(at, len(data) - 1)] ^= 1 << rng.randrange(8)
        elif kind == 1:  # insert an interesting token
            data[at:at] = rng.choice(INTERESTING)
        elif kind == 2 and data:  # delete a run
            del data[at:at + rng.randint(1, 64)]
        elif kind == 3 and data:  # duplicate a run
            start = rng.randrange(len(data))
            data[at:at] = data[start:start + rng.randint(1, 256)]
        elif kind == 4 and data:  # overwrite with random bytes
            data[at:at + 4] = bytes(rng.randrange(256) for _ in range(4))
        elif kind == 5 and data and rng.random() < 0.2:  # truncate
            del data[at:]
    return bytes(data)


def mutate_package(data, rng):
    """Mutates the XML parts inside a package and packs it again, so the damage reaches the parsers."""
    with zipfile.ZipFile(io.BytesIO(data)) as zin:
        items = [(i, zin.read(i.filename)) for i in zin.infolist()]
    xml = [n for n, (i, d) in enumerate(items) if i.filename.endswith('.xml')]
    for _ in range(rng.randint(1, 3)):
        n = rng.choice(xml)
        info, part = items[n]
        if rng.random() < 0.5:
            part = mutate_bytes(part, rng)
        else:  # change a number, a name or an attribute value
            matches = list(re.finditer(rb'"[^"<>]{0,40}"|>[^<]{1,40}<', part))
            if matches:
                m = rng.choice(matches)
                part = part[:m.start() + 1] + rng.choice(INTERESTING + [b'0', b'1048577', b'A0', b'']) + part[m.end() - 1:]
        items[n] = (info, part)
    if rng.random() < 0.1:
        rng.shuffle(items)
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as zout:
        for info, part in items:
            zout.writestr(info.filename, part)
    return out.getvalue()


def limit():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))
    resource.setrlimit(resource.RLIMIT_CPU, (PROCESSOR_SECONDS, PROCESSOR_SECONDS + 1))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def frames_end(out):
    at, ended = 0, False
    while at + 5 <= len(out):
        tag = out[at:at + 1]
        (n,) = struct.unpack('<I', out[at + 1:at + 5])
        at += 5 + n
        ended = tag == b'Z'
    return ended and at == len(out)


def run(reader, path):
    started = time.monotonic()
    try:
        p = subprocess.run([reader, path, 'Sheet1'], stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=WALL_LIMIT, preexec_fn=limit)
    except subprocess.TimeoutExpired:
        return 'timeouts', WALL_LIMIT, b''
    took = time.monotonic() - started
    if p.returncode < 0:
        return 'crashes', took, ('signal %d' % -p.returncode).encode()
    if p.returncode != 0:
        return 'messages', took, p.stderr
    return ('rows' if frames_end(p.stdout) else 'garbage'), took, b''


def main():
    reader = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    workers = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    formats = sys.argv[4].split(',') if len(sys.argv) > 4 else list(SEEDS)
    rng = random.Random(21)
    print('format files rows messages crashes timeouts garbage slowest(s)')
    for fmt in formats:
        seeds = [open(os.path.join(FIXTURES, s), 'rb').read() for s in SEEDS[fmt]]
        tally = dict(rows=0, messages=0, crashes=0, timeouts=0, garbage=0)
        slowest = 0.0
        reasons = {}
        with tempfile.TemporaryDirectory(prefix='sheetfuzz-') as folder:
            def one(i):
                local = random.Random(rng_seed + i)
                seed = local.choice(seeds)
                if fmt in ('xlsx', 'ods') and local.random() < 0.75:
                    try:
                        data = mutate_package(seed, local)
                    except Exception:
                        data = mutate_bytes(seed, local)
                else:
                    data = mutate_bytes(seed, local)
                path = os.path.join(folder, '%05d.%s' % (i, fmt))
                with open(path, 'wb') as f:
                    f.write(data)
                outcome = run(reader, path)
                if outcome[0] in ('crashes', 'timeouts', 'garbage'):
                    keep = os.path.join(tempfile.gettempdir(), 'sheetfuzz-found')
                    os.makedirs(keep, exist_ok=True)
                    os.replace(path, os.path.join(keep, '%s-%05d.%s' % (outcome[0], i, fmt)))
                else:
                    os.unlink(path)
                return outcome
            rng_seed = rng.randrange(1 << 30)
            with ThreadPoolExecutor(workers) as pool:
                for kind, took, why in pool.map(one, range(count)):
                    tally[kind] += 1
                    slowest = max(slowest, took)
                    if kind in ('messages', 'crashes'):
                        key = why.decode(errors='replace').strip().split('(')[0][:60]
                        reasons[key] = reasons.get(key, 0) + 1
        print(fmt, count, tally['rows'], tally['messages'], tally['crashes'], tally['timeouts'], tally['garbage'],
              '%.2f' % slowest, flush=True)
        for key, n in sorted(reasons.items(), key=lambda kv: -kv[1])[:6]:
            print('   ', n, key, flush=True)


if __name__ == '__main__':
    main()
