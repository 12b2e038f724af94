#!/usr/bin/env python3
"""Reads a window's picture as xwd writes it (xwd -id WINDOW) and answers the window tests.

  window_picture.py FILE size                 prints WIDTH HEIGHT
  window_picture.py FILE notice X0 X1 Y0 Y1   prints the share of the region (fractions of
                                              the picture) in the dark blue of the window's
                                              notice card ("Paused", the controls)
  window_picture.py FILE png OUT              writes the picture as a PNG, to look at
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header_size, width, height, byte_order, bits_per_pixel, bytes_per_line = (
        fields[0], fields[4], fields[5], fields[7], fields[11], fields[12])
    colours = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f'{path}: {bits_per_pixel} bits a pixel, only 32 are read here')
    pixels = data[header_size + 12 * colours:]

    def at(x, y):
        p = pixels[y * bytes_per_line + 4 * x: y * bytes_per_line + 4 * x + 4]
        b, g, r, _ = p if byte_order == 0 else p[::-1]
        return r, g, b
    return width, height, at


def main():
    path, what = sys.argv[1], sys.argv[2]
    width, height, at = read_xwd(path)
    if what == 'size':
        print(width, height)
    elif what == 'notice':
        x0, x1, y0, y1 = (float(v) for v in sys.argv[3:7])
        hits = total = 0
        for y in range(int(y0 * height), int(y1 * height)):
            for x in range(int(x0 * width), int(x1 * width)):
                r, g, b = at(x, y)
                total += 1
                hits += r < 60 and g < 65 and b < 80 and b >= r
        print(f'{hits / max(total, 1):.3f}')
    elif what == 'png':
        rows = b''.join(b'\0' + bytes(c for x in range(width) for c in at(x, y)) for y in range(height))

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
        with open(sys.argv[3], 'wb') as out:
            out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                      chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
    else:
        sys.exit(f'unknown question {what}')


main()
