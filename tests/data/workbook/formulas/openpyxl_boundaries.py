# Prints, for every formula of the corpus file given as the argument, where
# openpyxl's formula tokenizer puts operands ("O first last") and function
# openings ("F first last"): 1-based positions in the formula without "=",
# one line per formula, items joined by "|". A formula whose tokens do not
# spell it again is printed as "MISMATCH".
import sys

from openpyxl.formula import Tokenizer

for line in open(sys.argv[1], encoding="utf-8"):
    line = line.rstrip("\n")
    if not line or line.startswith("#"):
        continue
    items = []
    pos = 1
    tokens = Tokenizer("=" + line).items
    if "".join(t.value for t in tokens) != line:
        print("MISMATCH")
        continue
    for t in tokens:
        n = len(t.value)
        if t.type == "OPERAND":
            items.append("O %d %d" % (pos, pos + n - 1))
        elif t.type == "FUNC" and t.subtype == "OPEN":
            items.append("F %d %d" % (pos, pos + n - 1))
        pos += n
    print("|".join(items))
