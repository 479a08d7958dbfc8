#!/usr/bin/env python3
"""Generates the element classes of a markup unit from its definition file.

    xpgPElements.py DEFINITION.def OUT.h OUT.cpp HEADER-INCLUDE-PATH

The definition file describes enumerations and element classes, one line per
attribute or child; the output is one header with the enumerations and the
classes (fields named after the markup) and one source with their tables,
constructors and table accessors. The shared behaviour lives in
workbook/package/xpgPElements.cpp. The format is described in
workbook/sml/README.md.
"""
import re
import sys

NAMESPACE_OF_PREFIX = {
    "xml": "xnsXml", "r": "xnsR", "mc": "xnsMc", "x": "xnsSml", "a": "xnsA",
    "xdr": "xnsXdr", "cdr": "xnsCdr", "c": "xnsC", "pic": "xnsPic", "vt": "xnsVt",
}

VALUE_TYPES = {
    "str": ("xvtString", "UnicodeString", "s"),
    "int": ("xvtInt", "int32_t", "i"),
    "bool": ("xvtBool", "bool", "b"),
    "boolleaf": ("xvtBoolLeaf", "bool", "b"),
    "double": ("xvtDouble", "double", "d"),
    "hex": ("xvtHex", "int32_t", "i"),
    "hex4": ("xvtHex", "int32_t", "i"),
    "hex6": ("xvtHex", "int32_t", "i"),
    "hex8": ("xvtHex", "int32_t", "i"),
    "list": ("xvtList", "TStringXpgList", "l"),
    "date": ("xvtDate", "TDateTime", "d"),
    "adj": ("xvtAdj", "xpgPElement::TXpgAdjValue", "u"),
}

# Item types of text lists: the list class and the item type of the tables.
TEXT_LISTS = {
    "str": ("TStringXpgList", "xvtString"),
    "uint": ("TLongwordXpgList", "xvtInt"),
    "double": ("TExtendedXpgList", "xvtDouble"),
    "date": ("TTDateTimeXpgList", "xvtDate"),
    "bool": ("TBooleanXpgList", "xvtBool"),
}

ATTR_FLAGS = {"req": "xafRequired", "count": "xafCountAlways", "anyns": "xafAnyNamespace",
              "nocount": "xafNoCount", "stays": "xafStaysOnClear"}

CHILD_FLAGS = {
    "clear": "xcfClearOnRead", "always": "xcfWriteAlways", "nowrite": "xcfNoWrite",
    "trim": "xcfTrim", "preserve": "xcfSpacePreserve", "empty": "xcfWriteEmpty",
    "begin-end": "xcfStreamBeginEnd", "every": "xcfStreamEvery",
    "clear-before": "xcfClearBeforePull", "clear-after-write": "xcfClearAfterWrite",
    "clear-after-read": "xcfClearAfterRead", "count-ask": "xcfCountAsk",
    "count-event": "xcfCountEvent", "count-always": "xcfCountAlways",
    "always-empty": "xcfWriteEmptyAbsent",
}

HOOKS = {
    "CheckAssigned": "int CheckAssigned() override;",
    "HandleElement": "xpgPElement::TXpgElement* HandleElement(xpgPElement::TXpgElementReader& reader) override;",
    "AssignAttributes": "void AssignAttributes(const xpgPElement::TXpgTagAttributes& attributes) override;",
    "AfterTag": "void AfterTag() override;",
    "Clear": "void Clear() override;",
    "Write": "void Write(TXpgWriteXML& writer) override;",
    "WriteAttributes": "void WriteAttributes(TXpgWriteXML& writer) override;",
    "Assign": "void Assign(const xpgPElement::TXpgElement& other) override;",
}


class DefError(Exception):
    pass


def cap(name):
    return name[:1].upper() + name[1:]


def field_of(qname):
    """FCustomHeight for customHeight, FR_Id for r:id."""
    return "F" + "_".join(cap(p) for p in qname.split(":"))


def split_qname(qname):
    if ":" in qname:
        prefix, local = qname.split(":", 1)
        return prefix, local
    return "", qname


def is_field(token):
    return re.match(r"^_?F[A-Za-z0-9_]*$", token) is not None


class Enum:
    def __init__(self, name, prefix, texts, raw):
        # A text written TEXT@Name takes the value name prefix + Name, for a
        # value whose plain name another type of the unit already has.
        self.names = {}
        plain = []
        for t in texts:
            if "@" in t:
                t, own = t.split("@", 1)
                self.names[t] = prefix + own
            plain.append(t)
        self.name, self.prefix, self.texts, self.raw = name, prefix, plain, raw

    def value_name(self, text):
        return self.names.get(text, self.prefix + cap(text))


class Attr:
    pass


class Child:
    pass


class Klass:
    def __init__(self, name, line):
        self.name, self.line = name, line
        self.attrs, self.children, self.decls, self.hooks = [], [], [], []
        self.flags, self.content, self.kept, self.counts = [], None, None, None
        # A choice group: making one of its on-demand members frees the others.
        self.choice = False
        # Assign copies nothing.
        self.no_assign = False


class Unit:
    def __init__(self):
        self.namespace = None
        self.main_ns = "xnsNone"
        self.enum_bits = 8
        self.includes = []
        self.prefixes = dict(NAMESPACE_OF_PREFIX)
        self.enums = {}
        self.enum_order = []
        self.classes = {}
        self.class_order = []
        self.base = "TXPGBase"
        self.doc = "TXPGDocBase"
        # Classes of another unit that this unit's classes hold.
        self.externs = set()


def parse(path):
    unit = Unit()
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("decl ") else raw.rstrip()
            if not line.strip():
                continue
            where = f"{path}:{number}"
            tokens = line.split()
            word = tokens[0]
            try:
                if not raw.startswith((" ", "\t")):
                    current = None
                    parse_top(unit, tokens, where)
                    if word == "class":
                        current = unit.classes[tokens[1]]
                    continue
                if current is None:
                    raise DefError("an indented line outside a class")
                parse_member(unit, current, tokens, line, where)
            except DefError as e:
                raise DefError(f"{where}: {e}") from None
    return unit


def parse_top(unit, tokens, where):
    word = tokens[0]
    if word == "unit":
        unit.namespace = tokens[1]
    elif word == "main-ns":
        unit.main_ns = tokens[1]
    elif word == "enum-bits":
        unit.enum_bits = int(tokens[1])
    elif word == "include":
        unit.includes.append(tokens[1])
    elif word == "prefix":
        unit.prefixes[tokens[1]] = tokens[2]
    elif word == "base":
        unit.base, unit.doc = tokens[1], tokens[2]
    elif word == "extern":
        unit.externs.update(tokens[1:])
    elif word == "enum":
        name, prefix, rest = tokens[1], tokens[2], tokens[3:]
        raw = False
        if rest and rest[0] == "raw":
            raw, rest = True, rest[1:]
        if name in unit.enums:
            raise DefError(f"enumeration {name} twice")
        unit.enums[name] = Enum(name, prefix, rest, raw)
        unit.enum_order.append(name)
    elif word == "class":
        name = tokens[1]
        if name in unit.classes:
            raise DefError(f"class {name} twice")
        k = Klass(name, where)
        for t in tokens[2:]:
            if t.startswith("counts="):
                k.counts = t[7:].split(",")
            elif t.startswith("hooks="):
                k.hooks = t[6:].split(",")
                for h in k.hooks:
                    if h not in HOOKS:
                        raise DefError(f"unknown hook {h}")
            elif t.startswith("content="):
                k.content = t[8:]
            elif t.startswith("keep="):
                k.kept = t[5:]
            elif t == "always":
                k.flags.append("xclAlwaysAssigned")
            elif t == "always=attribute":
                k.flags.append("xclAlwaysAttribute")
            elif t == "choice":
                k.choice = True
            elif t == "assign=none":
                k.no_assign = True
            elif t == "attrs=quiet":
                k.flags.append("xclQuietAttributes")
            elif t == "attrs=first":
                k.flags.append("xclFirstAttribute")
            else:
                raise DefError(f"unknown class option {t}")
        unit.classes[name] = k
        unit.class_order.append(name)
    else:
        raise DefError(f"unknown line {word}")


def ns_of(unit, qname, element):
    prefix, local = split_qname(qname)
    if prefix:
        if prefix not in unit.prefixes:
            raise DefError(f"unknown prefix {prefix}")
        return unit.prefixes[prefix], local
    return (unit.main_ns if element else "xnsNone"), local


def parse_member(unit, k, tokens, line, where):
    word = tokens[0]
    if word == "decl":
        k.decls.append(line.strip()[5:].strip())
        return
    if word == "attr":
        k.attrs.append(parse_value(unit, tokens[1], tokens[2:], False))
        return
    if word == "value":
        c = Child()
        c.kind, c.qname, c.cls, c.read, c.write, c.flags = "xckValue", tokens[1], None, None, None, []
        c.value = parse_value(unit, tokens[1], tokens[2:], True)
        c.field = c.value.field
        c.ns, c.local = c.value.ns, c.value.local
        k.children.append(c)
        return
    parse_child(unit, k, tokens)


def parse_options(tokens, keyed, flag_table, what):
    """Options key=value (keys given with their "=") and flags of a table."""
    values, flags = {}, []
    for t in tokens:
        key = next((k for k in keyed if t.startswith(k)), None)
        if key is not None:
            values[key] = t[len(key):]
        elif t in flag_table:
            flags.append(flag_table[t])
        else:
            raise DefError(f"unknown {what} option {t}")
    return values, flags


def parse_value(unit, qname, rest, element):
    if True:
        a = Attr()
        a.qname = qname
        rest = list(rest)
        a.field = rest.pop(0) if rest and is_field(rest[0]) else None
        if not rest:
            raise DefError("attribute without a type")
        a.type = rest.pop(0)
        values, a.flags = parse_options(rest, ("=", "omit=", "entry=", "set="), ATTR_FLAGS, "attribute")
        a.init, a.omit, a.entry, a.set = (values.get(k) for k in ("=", "omit=", "entry=", "set="))
        if a.type not in VALUE_TYPES and a.type not in unit.enums:
            raise DefError(f"unknown type {a.type}")
        if a.field is None:
            a.field = field_of(a.qname) + ("XpgList" if a.type == "list" else "")
        a.ns, a.local = ns_of(unit, a.qname, element)
        return a


def parse_child(unit, k, tokens):
    word = tokens[0]
    kinds = {"child": "xckSingle", "lazy": "xckLazy", "list": "xckList", "text": "xckText",
             "texts": "xckTextList", "stream": "xckStream", "group": "xckGroup"}
    if word not in kinds:
        raise DefError(f"unknown member line {word}")
    c = Child()
    c.kind = kinds[word]
    rest = tokens[1:]
    if word == "group":
        c.qname = ""
    else:
        c.qname = rest.pop(0)
    c.field = rest.pop(0) if rest and is_field(rest[0]) else None
    c.cls = None
    c.value = None
    c.item = "str"
    if word == "texts" and rest and rest[0] in TEXT_LISTS:
        c.item = rest.pop(0)
    if word not in ("text", "texts"):
        if not rest:
            raise DefError(f"{word} without a class")
        c.cls = rest.pop(0)
    values, c.flags = parse_options(rest, ("read=", "write=", "create="), CHILD_FLAGS, "child")
    c.read, c.write = values.get("read="), values.get("write=")
    if c.field is None:
        base = field_of(c.qname) if c.qname else "F" + (c.cls or "")
        c.field = base + ("XpgList" if word in ("list", "texts") else "")
    # The name of the Create_ and Free_ operations of an on-demand child; a
    # list given one has a Create_ operation that returns it.
    c.op = values.get("create=") or c.field[1:]
    c.list_create = word == "list" and "create=" in values
    if word == "stream" and not (c.read and c.write):
        raise DefError("a stream needs read= and write= events")
    c.ns, c.local = ns_of(unit, c.qname, True) if c.qname else ("xnsNone", "")
    k.children.append(c)


# ---- emitting ------------------------------------------------------------------


def cxx_string(text, wide):
    out = text.replace("\\", "\\\\").replace('"', '\\"')
    return ('u"' if wide else '"') + out + '"'


def check(unit):
    if not unit.namespace:
        raise DefError("no unit line")
    value_names = {}
    for e in unit.enums.values():
        for t in e.texts:
            v = e.value_name(t)
            if v in value_names:
                raise DefError(f"value name {v} in {value_names[v]} and {e.name}")
            value_names[v] = e.name
    for k in unit.classes.values():
        for c in k.children:
            if c.cls and c.cls not in unit.classes and c.cls not in unit.externs:
                raise DefError(f"{k.line}: class {c.cls} of {k.name} is not defined")
        names = {}
        for a in k.attrs:
            key = (a.ns, a.local)
            if key in names:
                raise DefError(f"{k.line}: attribute {a.qname} twice in {k.name}")
            names[key] = a
        names = {}
        for c in k.children:
            if not c.qname:
                continue
            key = (c.ns, c.local)
            if key in names:
                raise DefError(f"{k.line}: child {c.qname} twice in {k.name}")
            names[key] = c


def value_literal(unit, a, text):
    """The C++ literal (as a double-compatible number) of a value in the definition."""
    if text is None:
        if a.type in unit.enums:
            return "kEnumNotSet"
        return "0"
    if a.type in unit.enums:
        e = unit.enums[a.type]
        if text in e.texts:
            return str(e.texts.index(text))
        return str(int(text))
    if a.type in ("bool", "boolleaf"):
        if text not in ("true", "false"):
            raise DefError(f"boolean value {text}")
        return "1" if text == "true" else "0"
    float(text)
    return text


def member_init(unit, a):
    if a.type in unit.enums:
        e = unit.enums[a.type]
        if a.init is not None and a.init in e.texts:
            return " = " + e.value_name(a.init)
        return " = " + value_literal(unit, a, a.init)
    if a.type in ("bool", "boolleaf"):
        return " = " + ("true" if a.init == "true" else "false")
    if a.type in ("str", "list", "adj"):
        return ""
    if a.type == "double":
        v = a.init or "0"
        return " = " + (v if ("." in v or "e" in v.lower()) else v + ".0")
    return " = " + (a.init or "0")


def attr_cxx_type(unit, a):
    if a.type in unit.enums:
        return "uint8_t" if unit.enum_bits == 8 else "uint16_t"
    return VALUE_TYPES[a.type][1]


def ordered_classes(unit):
    """Classes held by value come before their holders."""
    done, out, busy = set(), [], set()

    def visit(name):
        if name in done:
            return
        if name in busy:
            raise DefError(f"classes {name} hold each other by value")
        busy.add(name)
        for c in unit.classes[name].children:
            if c.kind in ("xckSingle", "xckStream", "xckGroup") and c.cls not in unit.externs:
                visit(c.cls)
        busy.discard(name)
        done.add(name)
        out.append(name)

    for name in unit.class_order:
        visit(name)
    return out


def emit_header(unit, defpath):
    L = []
    L.append("#pragma once")
    L.append(f"// The element classes of {unit.namespace}, generated from {defpath}")
    L.append("// by workbook/package/xpgPElements.py: edit the definition, not this file.")
    for inc in unit.includes:
        L.append(f'#include "{inc}"')
    L.append("")
    L.append(f"namespace {unit.namespace} {{")
    L.append("")
    width = "uint8_t" if unit.enum_bits == 8 else "uint16_t"
    L.append("// The value of an enumerated attribute that is not set: past the last value")
    L.append("// of every enumeration of the unit.")
    L.append(f"inline constexpr {width} kEnumNotSet = {(1 << unit.enum_bits) - 1};")
    L.append("")
    for name in unit.enum_order:
        e = unit.enums[name]
        values = ", ".join(e.value_name(t) for t in e.texts)
        L.append(f"enum {name} : {width} {{ {values} }};")
        L.append(f"extern const char16_t* const Str{name}[{len(e.texts)}];")
        L.append(f"extern const xpgPElement::TXpgEnum Enum{name};")
    L.append(f"// Every enumeration of the unit, in definition order.")
    L.append(f"extern const xpgPElement::TXpgEnum* const AllEnums[{len(unit.enum_order)}];")
    L.append("")
    for name in unit.class_order:
        L.append(f"class {name};")
    for name in unit.class_order:
        L.append(f"using {name}XpgList = xpgPElement::TXpgObjectList<{name}>;")
    L.append("")
    for name in ordered_classes(unit):
        k = unit.classes[name]
        L.append(f"class {name} : public {unit.base} {{")
        L.append("public:")
        L.append(f"    explicit {name}({unit.doc}* owner);")
        L.append(f"    ~{name}() override;")
        L.append("    static const xpgPElement::TXpgClass& StaticClass();")
        L.append("    const xpgPElement::TXpgClass& Class() const override { return StaticClass(); }")
        for h in k.hooks:
            L.append("    " + HOOKS[h])
        for c in k.children:
            if c.kind == "xckLazy":
                L.append(f"    {c.cls}* Create_{c.op}();")
                L.append(f"    void Free_{c.op}();")
            elif c.kind == "xckList" and c.list_create:
                L.append(f"    {c.cls}XpgList* Create_{c.op}() {{ return &{c.field}; }}")
        for d in k.decls:
            L.append("    " + d)
        L.append("")
        for a in k.attrs:
            L.append(f"    {attr_cxx_type(unit, a)} {a.field}{member_init(unit, a)};")
            if a.set:
                L.append(f"    bool {a.set} = false;")
        for c in k.children:
            if c.kind in ("xckSingle", "xckGroup"):
                L.append(f"    {c.cls} {c.field};")
            elif c.kind == "xckLazy":
                L.append(f"    std::unique_ptr<{c.cls}> {c.field};")
            elif c.kind == "xckList":
                L.append(f"    {c.cls}XpgList {c.field};")
            elif c.kind == "xckText":
                L.append(f"    UnicodeString {c.field};")
            elif c.kind == "xckTextList":
                L.append(f"    {TEXT_LISTS[c.item][0]} {c.field};")
            elif c.kind == "xckValue":
                L.append(f"    {attr_cxx_type(unit, c.value)} {c.field}{member_init(unit, c.value)};")
            elif c.kind == "xckStream":
                L.append(f"    {c.cls} {c.field};")
                for ev, typ in ((c.read, "TNotifyEvent"), (c.write, "TWriteElementEvent")):
                    if not ev.startswith("@"):
                        L.append(f"    {typ} {ev};")
        if k.content:
            L.append(f"    UnicodeString {k.content};")
        if k.kept:
            L.append(f"    xpgPElement::TXpgKeptXml {k.kept};")
        L.append("};")
        L.append("")
    L.append(f"}} // namespace {unit.namespace}")
    return "\n".join(L) + "\n"


def emit_source(unit, defpath, header):
    L = []
    L.append(f"// The tables of the element classes of {unit.namespace}, generated from")
    L.append(f"// {defpath} by workbook/package/xpgPElements.py.")
    L.append(f'#include "{header}"')
    L.append("")
    L.append(f"namespace {unit.namespace} {{")
    L.append("")
    L.append("using namespace xpgPElement;")
    L.append("using E = TXpgElement;")
    L.append("")
    for name in unit.enum_order:
        e = unit.enums[name]
        texts = ", ".join(cxx_string(t, True) for t in e.texts)
        L.append(f"const char16_t* const Str{name}[{len(e.texts)}] = {{{texts}}};")
        raw = "true" if e.raw else "false"
        L.append(f'const TXpgEnum Enum{name}{{"{name}", "{e.prefix}", Str{name}, {len(e.texts)}, {raw}}};')
    enums = ", ".join(f"&Enum{n}" for n in unit.enum_order)
    L.append(f"const TXpgEnum* const AllEnums[{len(unit.enum_order)}] = {{{enums}}};")
    L.append("")
    enum_member = "e8" if unit.enum_bits == 8 else "e16"
    enum_vt = "xvtEnum8" if unit.enum_bits == 8 else "xvtEnum16"
    for name in unit.class_order:
        k = unit.classes[name]
        inits = [f"{unit.base}(owner)"]
        for c in k.children:
            if c.kind in ("xckSingle", "xckGroup", "xckList", "xckStream"):
                inits.append(f"{c.field}(owner)")
        L.append(f"{name}::{name}({unit.doc}* owner) : {', '.join(inits)} {{}}")
        L.append(f"{name}::~{name}() = default;")
        for c in k.children:
            if c.kind == "xckLazy":
                f = c.op
                L.append(f"{c.cls}* {name}::Create_{f}() {{")
                if k.choice:
                    L.append(f"    if ({c.field}) return {c.field}.get();")
                    for o in k.children:
                        if o.kind == "xckLazy" and o is not c:
                            L.append(f"    {o.field}.reset();")
                L.append(f"    if (!{c.field}) {c.field} = std::make_unique<{c.cls}>(static_cast<{unit.doc}*>(FOwner));")
                L.append(f"    return {c.field}.get();")
                L.append("}")
                L.append(f"void {name}::Free_{f}() {{ {c.field}.reset(); }}")
        L.append(f"const TXpgClass& {name}::StaticClass() {{")
        def attr_def(a):
            if True:
                if a.type in unit.enums:
                    vt, typ, mem = enum_vt, attr_cxx_type(unit, a), enum_member
                    enum_ptr = f"&Enum{a.type}"
                else:
                    vt, typ, mem = VALUE_TYPES[a.type]
                    enum_ptr = "nullptr"
                digits = {"hex4": 4, "hex6": 6, "hex8": 8}.get(a.type, 6 if a.type == "hex" else 0)
                flags = list(a.flags)
                if a.entry is not None:
                    flags.append("xafEntryValue")
                flag_text = " | ".join(flags) if flags else "0"
                set_text = f"static_cast<bool E::*>(&{name}::{a.set})" if a.set else "nullptr"
                init = value_literal(unit, a, a.init)
                omit = value_literal(unit, a, a.omit) if a.omit is not None else init
                entry = value_literal(unit, a, a.entry) if a.entry is not None else "0"
                return (f"        {{XpgN({a.ns}, {cxx_string(a.local, False)}, {cxx_string(a.qname, True)}), {vt}, "
                        f"uint8_t({flag_text}), {digits}, {enum_ptr}, "
                        f"{{.{mem} = static_cast<{typ} E::*>(&{name}::{a.field})}}, {set_text}, "
                        f"{init}, {omit}, {entry}}},")

        if k.attrs:
            L.append("    static constexpr TXpgAttrDef attrs[] = {")
            for a in k.attrs:
                L.append(attr_def(a))
            L.append("    };")
        values = [c for c in k.children if c.kind == "xckValue"]
        if values:
            L.append("    static constexpr TXpgAttrDef values[] = {")
            for c in values:
                L.append(attr_def(c.value))
            L.append("    };")
        if k.children:
            L.append("    static constexpr TXpgChildDef children[] = {")
            for c in k.children:
                cast = f"static_cast<{name}&>(o)"
                elem = lst = text = texts = rev = wev = free = "nullptr"
                if c.kind in ("xckSingle", "xckGroup", "xckStream"):
                    elem = f"[](E& o, bool) -> E* {{ return &{cast}.{c.field}; }}"
                elif c.kind == "xckLazy":
                    elem = (f"[](E& o, bool create) -> E* {{ auto& h = {cast}; "
                            f"return create ? h.Create_{c.op}() : h.{c.field}.get(); }}")
                    free = f"[](E& o) {{ {cast}.{c.field}.reset(); }}"
                elif c.kind == "xckList":
                    lst = f"[](E& o) -> TXpgObjectListBase* {{ return &{cast}.{c.field}; }}"
                elif c.kind == "xckText":
                    text = f"static_cast<UnicodeString E::*>(&{name}::{c.field})"
                elif c.kind == "xckTextList":
                    texts = f"[](E& o) -> TBaseXpgList* {{ return &{cast}.{c.field}; }}"
                if c.kind == "xckStream":
                    def event(ev, typ):
                        if ev.startswith("@"):
                            return f"[](E& o) -> {typ}* {{ return &static_cast<{unit.doc}*>(o.FOwner)->{ev[1:]}; }}"
                        return f"[](E& o) -> {typ}* {{ return &{cast}.{ev}; }}"
                    rev = event(c.read, "TXpgNotifyEvent")
                    wev = event(c.write, "TXpgWriteEvent")
                flag_text = " | ".join(c.flags) if c.flags else "0"
                qname = cxx_string(c.qname, True)
                value = f"&values[{values.index(c)}]" if c.kind == "xckValue" else "nullptr"
                item = TEXT_LISTS[c.item][1] if c.kind == "xckTextList" else "xvtString"
                L.append(f"        {{XpgN({c.ns}, {cxx_string(c.local, False)}, {qname}), {c.kind}, "
                         f"uint16_t({flag_text}), {value}, {item},")
                L.append(f"         {elem},")
                L.append(f"         {lst}, {text}, {texts},")
                L.append(f"         {rev},")
                klass = f"&{c.cls}::StaticClass" if c.cls else "nullptr"
                L.append(f"         {wev}, {free}, {klass}}},")
            L.append("    };")
        flags = list(k.flags)
        if k.no_assign:
            flags.append("xclNoAssign")
        if k.content:
            flags.append("xclContent")
        if k.kept:
            flags.append("xclKeep")
        if any(c.kind == "xckStream" for c in k.children):
            flags.append("xclStreams")
        flag_text = " | ".join(flags) if flags else "0"
        content = f"static_cast<UnicodeString E::*>(&{name}::{k.content})" if k.content else "nullptr"
        kept = f"static_cast<TXpgKeptXml E::*>(&{name}::{k.kept})" if k.kept else "nullptr"
        counts = k.counts or [str(len(k.children)), str(len(k.attrs))]
        L.append(f"    static constexpr TXpgClass cls{{\"{name}\", {'attrs' if k.attrs else 'nullptr'}, {len(k.attrs)}, "
                 f"{'children' if k.children else 'nullptr'}, {len(k.children)}, uint8_t({flag_text}), "
                 f"{content}, {kept}, {counts[0]}, {counts[1]}}};")
        L.append("    return cls;")
        L.append("}")
        L.append("")
    L.append(f"}} // namespace {unit.namespace}")
    return "\n".join(L) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    defpath, out_h, out_cpp, include = argv[1:]
    try:
        unit = parse(defpath)
        check(unit)
        shown = defpath
        marker = "/workbook/"
        if marker in defpath:
            shown = "workbook/" + defpath.split(marker, 1)[1]
        write_if_changed(out_h, emit_header(unit, shown))
        write_if_changed(out_cpp, emit_source(unit, shown, include))
    except DefError as e:
        print(f"xpgPElements.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
