#!/usr/bin/env python3
"""Writes the list of the functions that the program's start runs, in the
order they first run, for cmake/startup-functions.txt.

    order.py --recorded BUILD_CALLS --build BUILD --calls DIR [--callgrind OUT]...

BUILD_CALLS is a build configured with -DAPP_RECORD_CALLS=ON, whose programs
were run with APP_CALLS_DIR=DIR (tools/codeorder/recorder.c), for instance by
the process bench (bench/shell). BUILD is the plain build whose code is laid
out: a function recorded by name X is listed as its section .text.X, with the
copies the compiler made of it there (X.part.N, X.constprop.N, X.isra.N).

In a run of the bench's copy of the program, what ran before the probe's
first question is the start to the first page; it comes first, from every
run, then the functions that each CALLGRIND output names (the page renderer's
C library, which is not recorded: run the render bench under callgrind), then
what ran after the first question (the turns, the zoom).
"""
import argparse
import glob
import os
import re
import struct
import subprocess
import sys

PROBE_FIRST_QUESTION = '_ZN12_GLOBAL__N_16handleERK7QString'
COPY = re.compile(r'^(.*?)\.(part|constprop|isra)\.\d+(\.(part|constprop|isra)\.\d+)*$')
# Static initialisers and main lie together in .text.startup already.
STARTUP = re.compile(r'^(_GLOBAL__sub_I_|main$)')


def functions(binary):
    """Address -> names, and every function name, of a binary's code."""
    at, names = {}, set()
    nm = subprocess.run(['nm', '--defined-only', binary], capture_output=True, text=True, check=True)
    for line in nm.stdout.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in 'tTwW':
            at.setdefault(int(fields[0], 16), []).append(fields[2])
            names.add(fields[2])
    return at, names


def find(build, program):
    for path in glob.glob(os.path.join(build, '**', program), recursive=True):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    sys.exit('no program %s in %s' % (program, build))


def recorded(path):
    data = open(path, 'rb').read()
    count = min(struct.unpack_from('<Q', data, 0)[0], len(data) // 8 - 1)
    return struct.unpack_from('<%dQ' % count, data, 8)


def callgrind_functions(path):
    names = []
    for line in open(path, errors='replace'):
        m = re.match(r'^(?:c?fn)=(?:\(\d+\) )?(\S+)', line)
        if m and m.group(1) not in names:
            names.append(m.group(1))
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--recorded', required=True)
    parser.add_argument('--build', required=True)
    parser.add_argument('--calls', required=True)
    parser.add_argument('--callgrind', action='append', default=[])
    args = parser.parse_args()

    first, later = [], []
    plain_names = set()
    programs = {}
    for path in sorted(glob.glob(os.path.join(args.calls, '*.calls'))):
        program = os.path.basename(path).rsplit('-', 1)[0]
        if program not in programs:
            programs[program] = functions(find(args.recorded, program))[0]
            plain_names |= functions(find(args.build, program))[1]
        at = programs[program]
        names = [n for offset in recorded(path) for n in at.get(offset, [])]
        cut = names.index(PROBE_FIRST_QUESTION) if PROBE_FIRST_QUESTION in names else len(names)
        first += names[:cut]
        later += names[cut:]
    renderer = [n for out in args.callgrind for n in callgrind_functions(out)]

    copies = {}
    for name in plain_names:
        m = COPY.match(name)
        if m:
            copies.setdefault(m.group(1), []).append(name)
    listed, seen = [], set()
    for name in first + renderer + later:
        for function in [name] + sorted(copies.get(name, [])):
            if function in plain_names and function not in seen and not STARTUP.match(function):
                seen.add(function)
                listed.append(function)
    sys.stdout.write(''.join(n + '\n' for n in listed))
    print('%d functions listed' % len(listed), file=sys.stderr)


if __name__ == '__main__':
    main()
