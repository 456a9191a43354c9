#!/usr/bin/env python3
"""Writes the list of the functions that the program's start runs, in the
order they first run, for cmake/startup-functions.txt, then the constants
they read (lines .rodata.<name>): the resource trees' tables, the texts of
the functions' QStringLiteral and the meta-object tables of their classes.

    order.py --recorded BUILD_CALLS --build BUILD --calls DIR [--callgrind OUT]...

BUILD_CALLS is a build configured with -DAPP_RECORD_CALLS=ON, whose programs
were run with APP_CALLS_DIR=DIR (tools/codeorder/recorder.c), for instance by
the process bench. BUILD is the plain build whose code is laid out: a
function recorded by name X is listed as its section .text.X, with the
copies the compiler made of it there (X.part.N, X.constprop.N, X.isra.N),
its thunks (called through a second base class) and the names whose code it
shares where the compiler folded identical functions into one.

In a run of the bench's copy of the program, what ran before the probe's
first question is the start to the first page; it comes first, from every
run, then the functions that each callgrind output names (the page
renderer's C library, which is not recorded), then what ran after the first
question (the turns, the zoom). The whole round, from the source folder:

    cmake -S . -B build-calls -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAPP_RECORD_CALLS=ON
    cmake --build build-calls --target bench_shell_process samplepublisher_app
    APP_CALLS_DIR=/tmp/calls build-calls/bench/shell/bench_shell_process --runs 3
    QT_QPA_PLATFORM=offscreen APP_SOURCE_DIR=$PWD APP_BINARY_DIR=$PWD/build valgrind --tool=callgrind --callgrind-out-file=/tmp/render.out \
        build/bench/bench_render --pages-dir /tmp/pages --renderer-only 100 --window
    tools/codeorder/order.py --recorded build-calls --build build --calls /tmp/calls \
        --callgrind /tmp/render.out > cmake/startup-functions.txt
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
# The resource trees' tables, read at each look-up of a resource path.
RESOURCE_TABLES = ['_ZL18qt_resource_struct', '_ZL16qt_resource_name']
# A thunk of _ZX: _ZThn<offset>_X or _ZTv<offset>_<offset>_X.
THUNK = re.compile(r'^_ZT(?:hn?\d+_|v\d+_n\d+_)(.*)$')
# Static initialisers and main lie together in .text.startup already.
STARTUP = re.compile(r'^(_GLOBAL__sub_I_|main$)')


def functions(binary):
    """Address -> names and every function name of a binary's code, and the
    names of its constants."""
    at, names, constants = {}, set(), set()
    nm = subprocess.run(['nm', '--defined-only', binary], capture_output=True, text=True, check=True)
    for line in nm.stdout.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in 'tTwW':
            at.setdefault(int(fields[0], 16), []).append(fields[2])
            names.add(fields[2])
        elif len(fields) == 3 and fields[1] in 'rR':
            constants.add(fields[2])
    return at, names, constants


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
    """The functions a callgrind output names, in the order it names them."""
    names = {}
    for line in open(path, errors='replace'):
        m = re.match(r'^(?:c?fn)=(?:\(\d+\) )?(\S+)', line)
        if m:
            names.setdefault(m.group(1))
    return list(names)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--recorded', required=True)
    parser.add_argument('--build', required=True)
    parser.add_argument('--calls', required=True)
    parser.add_argument('--callgrind', action='append', default=[])
    args = parser.parse_args()

    first, later = [], []
    plain_names, plain_constants = set(), set()
    plain_at = {}
    programs = {}
    for path in sorted(glob.glob(os.path.join(args.calls, '*.calls'))):
        program = os.path.basename(path).rsplit('-', 1)[0]
        if program not in programs:
            programs[program] = functions(find(args.recorded, program))[0]
            at, names, constants = functions(find(args.build, program))
            plain_names |= names
            plain_constants |= constants
            for address, aliases in at.items():
                for alias in aliases:
                    plain_at.setdefault(alias, set()).update(aliases)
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
        m = THUNK.match(name)
        if m:
            copies.setdefault('_Z' + m.group(1), []).append(name)
    listed, seen = [], set()
    for name in first + renderer + later:
        # Its copies and thunks, and the names that share its code.
        for function in [name] + sorted(copies.get(name, [])) + sorted(plain_at.get(name, set()) - {name}):
            if function in plain_names and function not in seen and not STARTUP.match(function):
                seen.add(function)
                listed.append(function)
    data = ['.rodata.' + name for name in RESOURCE_TABLES if name in plain_constants]
    locals_of, tables_of = {}, {}
    for name in plain_constants:
        # A function's local constant is _ZZ<its name without _Z>E<local>; a
        # lambda's within it (QStringLiteral's) _ZZZ<the same>E...: each E
        # may end the function's name.
        m = re.match(r'^_ZZZ?', name)
        if m:
            for i in range(m.end(), len(name)):
                if name[i] == 'E':
                    locals_of.setdefault('_Z' + name[m.end():i], []).append(name)
        m = re.match(r'^_ZL\d+qt_meta_(?:stringdata|data)_(\w+)$', name)
        if m:
            tables_of.setdefault(m.group(1), []).append(name)
    for name in listed:
        m = re.match(r'^_ZNK?(\d+)', name)
        owner = name[m.end():m.end() + int(m.group(1))] if m else None
        # The locals of a constructor or destructor are named after its
        # unified form (C4, D4), whichever of its variants ran.
        unified = re.sub(r'([CD])[0-2](E|I)', r'\g<1>4\2', name, count=1) if owner else name
        own = sorted(set(locals_of.get(name, []) + locals_of.get(unified, [])))
        for constant in own + sorted(tables_of.pop(owner, [])):
            section = '.rodata.' + constant
            if section not in seen:
                seen.add(section)
                data.append(section)
    sys.stdout.write(''.join(n + '\n' for n in listed + data))
    print('%d functions and %d constants listed' % (len(listed), len(data)), file=sys.stderr)


if __name__ == '__main__':
    main()
