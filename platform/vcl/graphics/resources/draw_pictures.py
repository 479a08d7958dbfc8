#!/usr/bin/python3
# Draws the graphics layer's pictures (run with /usr/bin/python3, which has
# Pillow, from this folder; the PNG files it writes are kept in the repository):
#   up.png, down.png   the sort arrows of grid headers, 7 x 8, black on white
#   error.png, question.png, warning.png, information.png
#                      the message-box icons, 32 x 32 with alpha
from PIL import Image, ImageDraw

def arrow(name, rows):
    image = Image.new("RGB", (7, 8), "white")
    draw = ImageDraw.Draw(image)
    for i, y in enumerate(rows):
        draw.line([(3 - i, y), (3 + i, y)], fill="black")
    image.save(name, optimize=True)

arrow("up.png", [2, 3, 4, 5])
arrow("down.png", [5, 4, 3, 2])

S = 8  # drawn 8 times larger and scaled down, for smooth edges

def icon(name, shape, colour, mark):
    big = Image.new("RGBA", (32 * S, 32 * S), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    if shape == "circle":
        draw.ellipse([1 * S, 1 * S, 31 * S, 31 * S], fill=colour)
    else:
        draw.polygon([(16 * S, 2 * S), (31 * S, 29 * S), (1 * S, 29 * S)], fill=colour)
    mark(draw)
    big.resize((32, 32), Image.LANCZOS).save(name, optimize=True)

def cross(draw):
    w = 4 * S
    draw.line([(10 * S, 10 * S), (22 * S, 22 * S)], fill="white", width=w)
    draw.line([(22 * S, 10 * S), (10 * S, 22 * S)], fill="white", width=w)

def question(draw):
    draw.arc([10 * S, 6 * S, 22 * S, 17 * S], 180, 90, fill="white", width=3 * S)
    draw.line([(16 * S, 16 * S), (16 * S, 20 * S)], fill="white", width=3 * S)
    draw.ellipse([14 * S, 22 * S, 18 * S, 26 * S], fill="white")

def exclamation(draw):
    draw.polygon([(14 * S, 10 * S), (18 * S, 10 * S), (17 * S, 21 * S), (15 * S, 21 * S)], fill="black")
    draw.ellipse([14 * S, 23 * S, 18 * S, 27 * S], fill="black")

def info(draw):
    draw.ellipse([14 * S, 6 * S, 18 * S, 10 * S], fill="white")
    draw.rectangle([14 * S, 13 * S, 18 * S, 25 * S], fill="white")

icon("error.png", "circle", (210, 40, 40, 255), cross)
icon("question.png", "circle", (40, 110, 210, 255), question)
icon("warning.png", "triangle", (250, 200, 30, 255), exclamation)
icon("information.png", "circle", (40, 110, 210, 255), info)
