#!/bin/sh
# Writes the picture fixtures into the folder given, with ImageMagick: a 40 x 30 picture whose
# top-left quarter is yellow and the rest blue, in every format the slots read, and pictures
# with more than one page or frame whose first is that picture.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
pic() { convert -size 40x30 xc:'#2050A0' -fill '#F0C020' -draw 'rectangle 0,0 19,14' "$@"; }

pic photo.png
pic photo.jpg
cp photo.jpg PHOTO.JPG
cp photo.jpg photo.Jpeg
pic photo.bmp
pic -type palette -compress RLE BMP3:photo.rle
cp photo.bmp photo.dib
pic photo.gif
pic photo.tif
pic -monochrome -compress Fax fax.tif
pic -monochrome -compress Group4 fax4.tif
pic photo.pcx
pic -type palette photo8.pcx
pic -monochrome mono.pcx
pic -orient TopLeft photo.tga
pic -orient TopLeft -compress RLE rle.tga
pic -flip -orient BottomLeft -type palette palette.tga
pic photo.ico
pic photo.cur
pic photo.ppm
cp photo.ppm photo.pxm
pic photo.pgm
pic -monochrome photo.pbm
pic photo.wbmp
pic photo.jp2
pic J2K:photo.j2k
pic -alpha set -channel A -fx 'i<20?0:1' +channel transparent.png
# Raw Group 3 fax, a full 1728-dot line: black top-left quarter on white.
convert -size 1728x40 xc:white -fill black -draw 'rectangle 0,0 863,19' -monochrome FAX:photo.fax
cp photo.fax photo.g3n
cp photo.fax PHOTO.G3F
# First page or frame is the picture; a second follows.
convert \( -size 40x30 xc:'#2050A0' -fill '#F0C020' -draw 'rectangle 0,0 19,14' \) \
        \( -size 20x10 xc:'#C02020' \) multipage.tif
convert \( -size 40x30 xc:'#2050A0' -fill '#F0C020' -draw 'rectangle 0,0 19,14' \) \
        \( -size 20x10 xc:'#C02020' \) multipage.dcx
convert -delay 10 \( -size 40x30 xc:'#2050A0' -fill '#F0C020' -draw 'rectangle 0,0 19,14' \) \
        \( -size 40x30 xc:'#C02020' \) animated.gif
# A photograph larger than the icon slot.
convert -size 2000x1500 gradient:'#F0C020-#2050A0' large.jpg
touch stamp
