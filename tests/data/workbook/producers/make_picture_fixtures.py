#!/usr/bin/python3
"""Makes the pictures the drawing tests insert into workbooks (Pillow):
pillow/picture_red.png, 160 x 80 pixels, red with a blue band across its
middle, and pillow/picture_green.png, 120 x 60 pixels, plain green. Run with
/usr/bin/python3 (python3-pil) from this folder."""
from PIL import Image, ImageDraw

red = Image.new("RGB", (160, 80), (220, 20, 20))
ImageDraw.Draw(red).rectangle([0, 30, 159, 49], fill=(20, 40, 220))
red.save("pillow/picture_red.png", optimize=True)

Image.new("RGB", (120, 60), (20, 180, 40)).save("pillow/picture_green.png", optimize=True)
