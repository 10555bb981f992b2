#!/usr/bin/python3
# The face the page carries: IPA Mincho cut to the characters of code page 932 (every one
# that a stamp can show), its hinting kept so that its glyphs come out as Linux draws them,
# and named apart from the font it comes from, as the IPA Font License asks of a derived
# program (its section 3.1).
# And the same as a script for the page (face.js): the face compressed, in a data: address,
# for the page to decompress with the browser's own DecompressionStream, since a page
# opened from a folder may fetch no file beside it.
#   /usr/bin/python3 make_face.py IPAM.TTF CODE-POINTS.txt OUTPUT.ttf OUTPUT.js
import base64
import gzip
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

source, code_points, output, script = sys.argv[1:5]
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

with open(output, "rb") as face:
    packed = gzip.compress(face.read(), compresslevel=9, mtime=0)
with open(script, "w") as out:
    out.write("// Marupo Mincho, the face the page draws the stamp in: IPA Mincho cut to code page\n"
              "// 932 (THIRD-PARTY-NOTICES.txt), compressed.\n"
              'window.marupoFace = "data:application/gzip;base64,'
              + base64.b64encode(packed).decode() + '";\n')
