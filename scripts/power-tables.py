#!/usr/bin/env python3
"""Prints the powers-of-ten tables of core/NumberParsing.cpp: each power as the
nearest 64-bit-significand value (ties to even), as significand and exponent."""


def nearest(n):
    power = 10 ** n
    shift = max(power.bit_length() - 64, 0)
    significand, rest = power >> shift, power & ((1 << shift) - 1)
    half = 1 << (shift - 1) if shift else 0
    if shift and (rest > half or (rest == half and significand & 1)):
        significand += 1
        if significand >> 64:
            significand >>= 1
            shift += 1
    return significand << (63 - (significand.bit_length() - 1)), shift - (63 - (significand.bit_length() - 1))


def table(name, comment, exponents):
    print("constexpr Extended %s[%d] = {%s" % (name, len(exponents), comment))
    for n in exponents:
        significand, exponent = nearest(n)
        print("    FromBits({false, 0x%016x, %d}),  // 1e%d" % (significand, exponent, n))
    print("};")


table("kPowersUpTo31", "", range(32))
table("kPowersOf32", "  // 10^(32·k); entry 0 is unused", [32 * k for k in range(16)])
table("kPowersOf512", "  // 10^(512·k); entry 0 is unused", [512 * k for k in range(10)])
