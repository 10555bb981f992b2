#!/usr/bin/python3
# The face the page carries: IPA Mincho cut to the characters of code page 932 (every one
# that a stamp can show), its hinting kept so that its glyphs come out as Linux draws them,
# and named apart from the font it comes from, as the IPA Font License asks of a derived
# program (its section 3.1).
#   /usr/bin/python3 make_face.py IPAM.TTF CODE-POINTS.txt OUTPUT.ttf
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

source, code_points, output = sys.argv[1:4]
with open(code_points) as listed:
    unicodes = [int(line, 16) for line in listed if line.strip()]
options = subset.Options()
options.layout_features = []
options.notdef_outline = True
options.hinting = True
font = TTFont(source)
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=unicodes)
subsetter.subset(font)
NAME = "Marupo Mincho"
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = NAME
    elif record.nameID == 3:
        record.string = NAME + " (IPA Mincho 00303, cut to code page 932)"
    elif record.nameID == 6:
        record.string = NAME.replace(" ", "")
font.save(output)
