#!/usr/bin/env python3
"""The link of a program that waits through Asyncify, checked.

    asyncify-check.py [--list-in FILE] [--not-through "CALLER -> CALLEE"]... -- em++ ... -o NAME.js ...

Runs the link (adding --emit-symbol-map, which leaves the wasm as it is and writes
NAME.js.symbols beside it) and fails it, deleting what it wrote, when

- binaryen says a pattern of -sASYNCIFY_REMOVE (or _ADD, _ONLY) names no function: a
  function renamed or gone, which binaryen only warns about;
- a function that Asyncify left uninstrumented can reach a wait in the linked wasm: an
  unwind through it would corrupt the run without an error.

The second reads the wasm as it ships. A function is instrumented when it reads Asyncify's
state; the waits are the imports Asyncify suspends at (the glue's table names them); a
call reaches its callee, and a call through a pointer (call_indirect, or an invoke_*
import: a call that may throw, made from JavaScript) what the pointer may be, of the
call's type: see call_graph. Where that is more than the program can call, a
--not-through pattern pair takes those calls out; one that takes out nothing fails.

    asyncify-check.py [--not-through ...] --check NAME.wasm NAME.js.symbols NAME.js [--remove PATTERN]...

runs the second check alone on a linked wasm.
"""

import os
import re
import subprocess
import sys
from collections import deque

# Emscripten's own imports that suspend (emcc.py's defaults, 3.1.6); EM_ASYNC_JS
# functions are the __asyncjs__ ones. The program's -sASYNCIFY_IMPORTS are added.
DEFAULT_WAITS = [
    "emscripten_sleep", "emscripten_wget", "emscripten_wget_data", "emscripten_idb_load",
    "emscripten_idb_store", "emscripten_idb_delete", "emscripten_idb_exists",
    "emscripten_idb_load_blob", "emscripten_idb_store_blob", "SDL_Delay",
    "emscripten_scan_registers", "emscripten_lazy_load_code", "emscripten_fiber_swap",
    "fd_sync", "__wasi_fd_sync", "_emval_await", "_dlopen_js", "__asyncjs__*",
]

VALTYPES = {0x7F: "i32", 0x7E: "i64", 0x7D: "f32", 0x7C: "f64", 0x7B: "v128", 0x70: "funcref",
            0x6F: "externref"}
SIGNATURE_LETTERS = {"i": "i32", "j": "i64", "f": "f32", "d": "f64"}


class CheckError(Exception):
    pass


# ---- the wasm binary: types, imports, the table, and what each function calls

class Reader:
    def __init__(self, data, pos=0, end=None):
        self.data, self.pos = data, pos
        self.end = len(data) if end is None else end

    def byte(self):
        if self.pos >= self.end:
            raise CheckError("the wasm ends inside a section")
        value = self.data[self.pos]
        self.pos += 1
        return value

    def leb(self, signed):
        result = shift = 0
        while True:
            b = self.byte()
            result |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                if signed and b & 0x40:
                    result -= 1 << shift
                return result

    def uleb(self):
        return self.leb(signed=False)

    def sleb(self):
        return self.leb(signed=True)

    def take(self, n):
        if self.pos + n > self.end:
            raise CheckError("the wasm ends inside a section")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def name(self):
        return self.take(self.uleb()).decode("utf-8", "replace")

    def valtype(self):
        b = self.byte()
        if b not in VALTYPES:
            raise CheckError(f"unknown value type 0x{b:02x}")
        return VALTYPES[b]


# The operand stack of each function is followed abstractly, far enough to see what an
# indirect call calls: a value is ("const", n), ("load", offset, value) or None (not known).
NUMERIC_EFFECTS = [  # (first opcode, last opcode, operands taken, results)
    (0x45, 0x45, 1, 1), (0x46, 0x4F, 2, 1), (0x50, 0x50, 1, 1), (0x51, 0x66, 2, 1),
    (0x67, 0x69, 1, 1), (0x6A, 0x78, 2, 1), (0x79, 0x7B, 1, 1), (0x7C, 0x8A, 2, 1),
    (0x8B, 0x91, 1, 1), (0x92, 0x98, 2, 1), (0x99, 0x9F, 1, 1), (0xA0, 0xA6, 2, 1),
    (0xA7, 0xC4, 1, 1),
]
EFFECTS = {op: (pops, pushes) for first, last, pops, pushes in NUMERIC_EFFECTS for op in range(first, last + 1)}
EFFECTS.update({0x01: (0, 0), 0x1A: (1, 0), 0x1B: (3, 1), 0x3F: (0, 1), 0x40: (1, 1), 0x25: (1, 1),
                0x26: (2, 0), 0xD0: (0, 1), 0xD1: (1, 1), 0xD2: (0, 1)})
FC_EFFECTS = {8: (3, 0), 9: (0, 0), 10: (3, 0), 11: (3, 0), 12: (3, 0), 13: (0, 0), 14: (3, 0), 15: (2, 1),
              16: (0, 1), 17: (3, 0)}
LOADS, STORES = range(0x28, 0x36), range(0x36, 0x3F)


class Frame:
    def __init__(self, height, params, results):
        self.height, self.params, self.results, self.unreachable = height, params, results, False


class FunctionCode:
    """One function's calls (callee and its operands) and indirect calls (type and the
    operand that names the callee), the globals it reads and writes, and the constants
    that leave it other than as the callee of a call: those may be function pointers."""

    def __init__(self, module, r, results):
        self.module, self.r = module, r
        self.calls, self.indirect = [], []
        self.global_gets, self.global_sets = set(), []
        self.stack, self.locals = [], {}
        self.frames = [Frame(0, 0, results)]
        for _ in range(r.uleb()):
            r.uleb()
            r.valtype()
        while self.frames:
            self.step(r.byte())

    def escape(self, value):
        if value and value[0] == "const":
            self.module.code_constants.add(value[1])

    def pop(self, escapes=True):
        frame = self.frames[-1]
        if len(self.stack) <= frame.height:
            if not frame.unreachable:
                raise CheckError("the operand stack of a function runs empty")
            return None
        value = self.stack.pop()
        if escapes:
            self.escape(value)
        return value

    def pops(self, n, escapes=True):
        return [self.pop(escapes) for _ in range(n)][::-1]

    def push(self, value=None, n=1):
        self.stack += [value] * n

    def cut(self, height):
        for value in self.stack[height:]:
            self.escape(value)
        del self.stack[height:]

    def blocktype(self):
        r = self.r
        b = r.data[r.pos]
        if b == 0x40:
            r.pos += 1
            return 0, 0
        if b in VALTYPES:
            r.pos += 1
            return 0, 1
        params, results = self.module.types[r.sleb()]
        return len(params), len(results)

    def enter(self, params, results):
        self.pops(params)
        self.frames.append(Frame(len(self.stack), params, results))
        self.push(n=params)

    def unreachable(self):
        frame = self.frames[-1]
        self.cut(frame.height)
        frame.unreachable = True

    def step(self, op):
        r, module = self.r, self.module
        if op in (0x02, 0x03):
            self.enter(*self.blocktype())
            if op == 0x03:              # a loop is entered again from below
                self.locals.clear()
        elif op == 0x04:
            self.pop()
            self.enter(*self.blocktype())
        elif op == 0x05:
            frame = self.frames[-1]
            self.cut(frame.height)
            frame.unreachable = False
            self.push(n=frame.params)
            self.locals.clear()
        elif op == 0x0B:
            frame = self.frames.pop()
            self.cut(frame.height)
            self.push(n=frame.results)
            self.locals.clear()
        elif op in (0x00, 0x0F):
            self.unreachable()
        elif op == 0x0C:
            r.uleb()
            self.unreachable()
        elif op == 0x0D:
            r.uleb()
            self.pop()
        elif op == 0x0E:
            for _ in range(r.uleb() + 1):
                r.uleb()
            self.pop()
            self.unreachable()
        elif op in (0x10, 0x12):
            callee = r.uleb()
            params, results = module.types[module.func_types[callee]]
            self.calls.append((callee, self.pops(len(params), escapes=False)))
            self.push(n=len(results))
            if op == 0x12:
                self.unreachable()
        elif op in (0x11, 0x13):
            type_index = r.uleb()
            r.uleb()
            params, results = module.types[type_index]
            target = self.pop(escapes=False)
            self.pops(len(params))
            self.indirect.append((type_index, target))
            self.push(n=len(results))
            if op == 0x13:
                self.unreachable()
        elif op == 0x1C:
            for _ in range(r.uleb()):
                r.valtype()
            self.pops(3)
            self.push()
        elif op == 0x20:
            self.push(self.locals.get(r.uleb()))
        elif op in (0x21, 0x22):
            index = r.uleb()
            value = self.pop()
            self.locals[index] = value
            if op == 0x22:
                self.push(value)
        elif op == 0x23:
            self.global_gets.add(r.uleb())
            self.push()
        elif op == 0x24:
            self.global_sets.append(r.uleb())
            self.pop()
        elif op in LOADS:
            r.uleb()
            offset = r.uleb()
            self.push(("load", offset, self.pop(escapes=False)))
        elif op in STORES:
            r.uleb()
            offset = r.uleb()
            value, address = self.pop(), self.pop(escapes=False)
            if address and address[0] == "const":
                module.fixed_stores.setdefault(address[1] + offset, []).append(value)
        elif op == 0x41:
            self.push(("const", r.sleb() & 0xFFFFFFFF))
        elif op == 0x6A:
            self.push(("add",) + tuple(self.pops(2, escapes=False)))
        elif op == 0x42:
            r.sleb()
            self.push()
        elif op in (0x43, 0x44):
            r.take(4 if op == 0x43 else 8)
            self.push()
        elif op in EFFECTS:
            if op in (0x25, 0x26, 0xD2):
                r.uleb()
            elif op in (0x3F, 0x40, 0xD0):
                r.byte()
            self.pops(EFFECTS[op][0])
            self.push(n=EFFECTS[op][1])
        elif op == 0xFC:
            sub = r.uleb()
            if sub in (8, 12, 14):      # memory.init, table.init, table.copy
                r.uleb()
                r.byte() if sub == 8 else r.uleb()
            elif sub == 10:             # memory.copy
                r.take(2)
            elif sub == 11:             # memory.fill
                r.byte()
            elif sub in (9, 13, 15, 16, 17):
                r.uleb()
            elif sub > 7:
                raise CheckError(f"unknown instruction 0xfc {sub}")
            pops, pushes = FC_EFFECTS.get(sub, (1, 1))
            self.pops(pops)
            self.push(n=pushes)
        else:
            raise CheckError(f"instruction 0x{op:02x} is not read by this check")


class Module:
    def __init__(self, data):
        if data[:8] != b"\0asm\1\0\0\0":
            raise CheckError("not a wasm module")
        self.types = []           # (params, results)
        self.imports = []         # (module, field) of the imported functions
        self.func_types = []      # type index of every function, imported ones first
        self.table = {}           # table slot -> function index
        self.memory = {}          # address -> byte, of the data segments
        self.data_segments = []   # (address, bytes)
        self.names = {}           # from the name section, when there is one
        self.code = {}            # function index -> FunctionCode
        self.code_constants = set()
        self.fixed_stores = {}    # address -> values the code stores there
        r = Reader(data, 8)
        while r.pos < r.end:
            section, size = r.byte(), r.uleb()
            body = Reader(data, r.pos, r.pos + size)
            r.pos += size
            if section == 1:
                self._types(body)
            elif section == 2:
                self._imports(body)
            elif section == 3:
                self.func_types += [body.uleb() for _ in range(body.uleb())]
            elif section == 9:
                self._elements(body)
            elif section == 10:
                self._code(body)
            elif section == 11:
                self._data(body)
            elif section == 0 and body.name() == "name":
                self._names(body)

    def _types(self, r):
        for _ in range(r.uleb()):
            if r.byte() != 0x60:
                raise CheckError("a type that is not a function type")
            params = tuple(r.valtype() for _ in range(r.uleb()))
            results = tuple(r.valtype() for _ in range(r.uleb()))
            self.types.append((params, results))

    def _imports(self, r):
        for _ in range(r.uleb()):
            module, field, kind = r.name(), r.name(), r.byte()
            if kind == 0:
                self.imports.append((module, field))
                self.func_types.append(r.uleb())
            elif kind == 1:
                r.byte()
                self._limits(r)
            elif kind == 2:
                self._limits(r)
            elif kind == 3:
                r.valtype()
                r.byte()
            else:
                r.uleb()

    @staticmethod
    def _limits(r):
        flags = r.byte()
        r.uleb()
        if flags & 1:
            r.uleb()

    @staticmethod
    def _const_expr(r):
        """The value of a constant expression: an offset, or the function of a ref.func."""
        value = None
        while True:
            op = r.byte()
            if op == 0x0B:
                return value
            if op in (0x41, 0x42):
                value = r.sleb()
            elif op in (0x23, 0xD2):
                value = r.uleb() if op == 0xD2 else None
                if op == 0x23:
                    raise CheckError("a segment placed by a global: a relocatable wasm is not read by this check")
            elif op == 0xD0:
                r.byte()
            else:
                raise CheckError(f"instruction 0x{op:02x} in a segment's place")

    def _elements(self, r):
        for _ in range(r.uleb()):
            flags = r.uleb()
            offset = None
            if flags & 1 == 0:
                if flags & 2:
                    r.uleb()
                offset = self._const_expr(r)
            if flags & 3:
                r.byte()  # element kind or reference type
            for i in range(r.uleb()):
                function = self._const_expr(r) if flags & 4 else r.uleb()
                if offset is not None and function is not None:
                    self.table[offset + i] = function

    def _code(self, r):
        for i in range(r.uleb()):
            size = r.uleb()
            index = len(self.imports) + i
            results = len(self.types[self.func_types[index]][1])
            self.code[index] = FunctionCode(self, Reader(r.data, r.pos, r.pos + size), results)
            r.pos += size

    def _data(self, r):
        for _ in range(r.uleb()):
            flags = r.uleb()
            if flags == 1:
                r.take(r.uleb())
                continue
            if flags == 2:
                r.uleb()
            address = self._const_expr(r)
            self.data_segments.append((address, r.take(r.uleb())))

    def _names(self, r):
        while r.pos < r.end:
            kind, size = r.byte(), r.uleb()
            end = r.pos + size
            if kind == 1:
                for _ in range(r.uleb()):
                    index = r.uleb()
                    self.names[index] = r.name()
            r.pos = end

    def string_at(self, address):
        """The NUL-terminated text at an address of a data segment, or None."""
        for start, chunk in self.data_segments:
            if start <= address < start + len(chunk):
                end = chunk.find(b"\0", address - start)
                return chunk[address - start:end].decode("latin-1") if end >= 0 else None
        return None

    def words(self):
        """Every aligned 32-bit word of the data segments, by address."""
        words = {}
        for address, chunk in self.data_segments:
            first = address + (-address % 4)
            for a in range(first, address + len(chunk) - 3, 4):
                words[a] = int.from_bytes(chunk[a - address:a - address + 4], "little")
        return words


# ---- names: the symbol map, the JavaScript glue's import table, the patterns

def read_symbol_map(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            if index.isdigit():
                names[int(index)] = re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)
    return names


def read_import_names(js_path):
    """The glue's map from the wasm's import field names (minified or not) to the JavaScript
    functions they are, which are named after the import."""
    with open(js_path, encoding="utf-8") as f:
        text = f.read()
    table = re.search(r"\b(?:asmLibraryArg|wasmImports)\s*=\s*\{([^}]*)\}", text)
    if not table:
        raise CheckError(f"{js_path} has no table of the wasm's imports (asmLibraryArg)")
    return {key: value for key, value in
            re.findall(r'"?([\w$]+)"?\s*:\s*([\w$]+)', table.group(1))}


def wildcard(pattern, name):
    return re.fullmatch(".*".join(map(re.escape, pattern.split("*"))), name, re.S) is not None


def readable_pattern(pattern):
    """Emscripten's spelling on the command line: '.' for a blank, '#' for '&', '?' for ','."""
    return pattern.replace(".", " ").replace("#", "&").replace("?", ",")


def setting_list(value):
    value = value.strip()
    if value.startswith("@"):
        with open(value[1:], encoding="utf-8") as f:
            return [line.strip() for line in f if line.strip()]
    value = value.strip("[]")
    return [item.strip().strip("'\"") for item in value.split(",") if item.strip()]


# ---- the check itself

def call_graph(module, import_names, wait_patterns, js_path, name_of):
    """The waits, and what each function calls directly and through a pointer. A pointer
    that is a constant is that function; one loaded from a slot of a loaded vtable pointer
    (a virtual call) any function in that slot of a vtable in memory, from a slot chosen at
    run time any function of a vtable; one loaded from a fixed address what memory holds
    there and the code stores there, while that address is not taken; any other any
    function whose pointer is in memory or in the code. The pointer's type narrows each."""
    waits, invokes = set(), {}
    for index, (_, field) in enumerate(module.imports):
        if js_path and field not in import_names:
            raise CheckError(f"{js_path} does not say what the wasm's import {field!r} ({name_of(index)}) is")
        js = import_names.get(field, field)
        candidates = [js, js[1:]] if js.startswith("_") else [js]
        if re.fullmatch(r"invoke_[vijfd][ijfd]*", js):
            sig = js[len("invoke_"):]
            invokes[index] = (tuple(SIGNATURE_LETTERS[c] for c in sig[1:]),
                              () if sig[0] == "v" else (SIGNATURE_LETTERS[sig[0]],))
        elif any(wildcard(p, c) for p in wait_patterns for c in candidates):
            waits.add(index)

    for code in module.code.values():
        for callee, operands in code.calls:
            for value in operands[1:] if callee in invokes else operands:
                code.escape(value)
    table, words = module.table, module.words()
    type_of = lambda f: module.types[module.func_types[f]]
    taken = {table[c] for c in module.code_constants if c in table}
    in_memory = {table[w] for w in words.values() if w in table}
    places = module.code_constants | set(words.values())
    # A vtable's address point: before it the offset to the whole object (0 or less; memory
    # the segments leave out is zero) and the class's type_info (which points to its
    # mangled name) or none without RTTI, after it its functions.
    def type_info(address):
        name = module.string_at(words.get(address + 4, 0))
        return address == 0 or bool(name) and re.fullmatch(r"[\w$.]+", name) is not None

    vtables = [a for a in places if (words.get(a - 8, 0) == 0 or words[a - 8] >= 0xFFFF0000)
               and type_info(words.get(a - 4, 0))]
    slots = {}
    for a in vtables:
        offset = 0
        while words.get(a + offset) in table:
            slots.setdefault(offset, set()).add(table[words[a + offset]])
            offset += 4
    in_any_slot = set().union(*slots.values())

    def pointer_at(address):
        """What a function pointer kept at a fixed address may be: what memory starts with
        there and what the code stores there, unless its address is taken."""
        if address in module.code_constants or address in places:
            return None
        found = {table[words[address]]} if words.get(address) in table else set()
        for value in module.fixed_stores.get(address, ()):
            if not value or value[0] != "const":
                return None
            found |= {table[value[1]]} if value[1] in table else set()
        return found

    loaded = lambda value: value is not None and value[0] == "load"

    def targets(signature, value):
        found = None
        if value and value[0] == "const":
            found = {table[value[1]]} if value[1] in table else set()
        elif loaded(value) and loaded(value[2]):
            found = slots.get(value[1], set())
        elif loaded(value) and value[2] and value[2][0] == "add" and any(loaded(v) for v in value[2][1:]):
            found = in_any_slot             # a slot chosen at run time
        elif loaded(value) and value[2] and value[2][0] == "const":
            found = pointer_at(value[2][1] + value[1])
        if found is None:
            found = in_memory | taken
        return {f for f in found if type_of(f) == signature}

    direct, indirect = {}, {}
    for index, code in module.code.items():
        direct[index], through_pointer = set(), set()
        for callee, operands in code.calls:
            if callee in invokes:
                through_pointer |= targets(invokes[callee], operands[0] if operands else None)
            else:
                direct[index].add(callee)
        for type_index, value in code.indirect:
            through_pointer |= targets(module.types[type_index], value)
        indirect[index] = through_pointer - direct[index]
    return waits, direct, indirect


def check_wasm(wasm_path, symbols_path, js_path, removed_patterns=(), extra_waits=(), not_through=()):
    """The functions left uninstrumented that can reach a wait, each with its way there.
    not_through: "CALLER -> CALLEE" patterns, indirect calls that are known never to
    happen though this check cannot tell them from others of their type and slot."""
    with open(wasm_path, "rb") as f:
        module = Module(f.read())
    names = dict(module.names)
    if symbols_path:
        names.update(read_symbol_map(symbols_path))
    name_of = lambda i: names.get(i, f"function #{i}")
    by_name = {name: i for i, name in names.items()}

    start_unwind = by_name.get("asyncify_start_unwind")
    if start_unwind not in module.code or not module.code[start_unwind].global_sets:
        raise CheckError(f"{wasm_path}: no asyncify_start_unwind setting Asyncify's state: is it built with Asyncify "
                         "and its symbol map?")
    state = module.code[start_unwind].global_sets[0]

    import_names = read_import_names(js_path) if js_path else {}
    waits, direct, indirect = call_graph(module, import_names, DEFAULT_WAITS + list(extra_waits), js_path, name_of)
    if not waits:
        raise CheckError(f"{wasm_path}: found no import that waits")
    unused = []
    for entry in not_through:
        caller, arrow, callee = (part.strip() for part in entry.partition("->"))
        if not arrow or not caller or not callee:
            raise CheckError(f"{entry!r} is not of the form 'CALLER -> CALLEE'")
        cut = [(f, g) for f, callees in indirect.items() if wildcard(caller, name_of(f))
               for g in callees if wildcard(callee, name_of(g))]
        for f, g in cut:
            indirect[f].discard(g)
        if not cut:
            unused.append(entry)
    if unused:
        raise CheckError("these calls through a pointer, said never to happen, are none the check sees "
                         "(renamed or gone?): " + ", ".join(repr(e) for e in unused))

    # Backwards from the waits: for each function that reaches one, the next step of its
    # shortest way there.
    callers = {}
    for f in module.code:
        for callee in direct[f] | indirect[f]:
            callers.setdefault(callee, set()).add(f)
    next_step = {w: None for w in waits}
    queue = deque(sorted(waits))
    while queue:
        callee = queue.popleft()
        for caller in sorted(callers.get(callee, ())):
            if caller not in next_step:
                next_step[caller] = callee
                queue.append(caller)

    patterns = [(p, readable_pattern(p)) for p in removed_patterns]
    faults = []
    for f in sorted(module.code):
        if f in next_step and state not in module.code[f].global_gets:
            path, step = [], f
            while step is not None:
                path.append(name_of(step))
                step = next_step[step]
            listed = [p for p, readable in patterns if wildcard(readable, name_of(f))]
            faults.append((not listed, len(path), name_of(f), listed, path))
    return sorted(faults)


def describe(faults, list_in):
    where = f" ({list_in})" if list_in else ""
    lines = [f"asyncify-check: {len(faults)} function(s) left uninstrumented by Asyncify can reach a wait; "
             "an unwind through one would corrupt the run:"]
    for _, _, name, listed, path in faults[:25]:
        why = f"matched by the never-waits pattern {', '.join(repr(p) for p in listed)}" if listed else \
            "a caller of one that never waits"
        lines.append(f"  {name}: {why}\n      " + "\n      -> ".join(path))
    if len(faults) > 25:
        lines.append(f"  ... and {len(faults) - 25} more")
    lines.append(f"Take the function off the list of those that never wait{where}, or keep the wait from below it.")
    return "\n".join(lines)


LIST_WARNING = re.compile(r"Asyncify (\w+list) contained (a non-matching pattern|a non-existing function name|"
                          r"an imported function name[^:]*): (.*?)(?: \(.*\))?$", re.M)


def option_values(args, name):
    values = []
    for i, arg in enumerate(args):
        if arg.startswith(f"-s{name}="):
            values += setting_list(arg.split("=", 1)[1])
        elif arg == "-s" and i + 1 < len(args) and args[i + 1].startswith(f"{name}="):
            values += setting_list(args[i + 1].split("=", 1)[1])
    return values


def link(command, list_in, not_through):
    outputs = [command[i + 1] for i, a in enumerate(command[:-1]) if a == "-o"]
    asyncify = any(re.fullmatch(r"-sASYNCIFY(=1)?", a) for a in command)
    if asyncify and "--emit-symbol-map" not in command:
        command = command + ["--emit-symbol-map"]
    run = subprocess.run(command, stderr=subprocess.PIPE, text=True)
    sys.stderr.write(run.stderr)
    if run.returncode != 0 or not asyncify or not outputs:
        return run.returncode
    js = outputs[-1]
    base = os.path.splitext(js)[0]

    def fail(message):
        # Like a failed link: nothing left behind that a next build would take as done.
        print(message, file=sys.stderr)
        for path in (js, base + ".wasm", js + ".symbols"):
            if os.path.exists(path):
                os.remove(path)
        return 1

    where = f" ({list_in})" if list_in else ""
    stale = LIST_WARNING.findall(run.stderr)
    if stale:
        return fail("\n".join(f"asyncify-check: the pattern {pattern!r} of Asyncify's {which}{where} matches no "
                              f"function of the program (renamed or gone?); binaryen: {what}"
                              for which, what, pattern in stale))
    try:
        faults = check_wasm(base + ".wasm", js + ".symbols", js, option_values(command, "ASYNCIFY_REMOVE"),
                            option_values(command, "ASYNCIFY_IMPORTS"), not_through)
    except (CheckError, OSError) as e:
        return fail(f"asyncify-check: {e}{where}")
    return fail(describe(faults, list_in)) if faults else 0


def main(argv):
    list_in, not_through = None, []
    while argv[:1] in (["--list-in"], ["--not-through"]) and len(argv) > 1:
        if argv[0] == "--list-in":
            list_in = argv[1]
        else:
            not_through.append(argv[1])
        argv = argv[2:]
    if argv[:1] == ["--"] and len(argv) > 1:
        return link(argv[1:], list_in, not_through)
    if argv[:1] == ["--check"] and len(argv) >= 4:
        removed = [argv[i + 1] for i, a in enumerate(argv[:-1]) if a == "--remove"]
        try:
            faults = check_wasm(argv[1], argv[2], argv[3], removed, (), not_through)
        except (CheckError, OSError) as e:
            print(f"asyncify-check: {e}", file=sys.stderr)
            return 1
        if faults:
            print(describe(faults, list_in), file=sys.stderr)
            return 1
        print(f"asyncify-check: {argv[1]}: no uninstrumented function reaches a wait")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
