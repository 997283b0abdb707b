#!/usr/bin/env python3
"""An independent model of the calculator's number rules, checked against the core.

Every value here is exact: a finite binary number m·2^e held in Python integers,
rounded to the 64-bit-significand extended format or to a double only where the
rules round, to nearest with ties to even, with the full exponent range and its
subnormals. Nothing uses the machine's floating point for a result, so a fault in
the core cannot hide behind the same fault here.

The script writes cases, runs the core's reference_driver once over all of them,
and compares each answer with the model's. Exit status 1 lists the first mismatches.

    model.py --driver PATH [--seed N] [--count N] [--exp N] [--laplace N] [--show N]
"""

import argparse
import decimal
import math
import random
import subprocess
import sys
import time
from fractions import Fraction

sys.set_int_max_str_digits(0)  # mantissas of thousands of digits


# --------------------------------------------------------------------------
# Exact binary values and the two formats

class Fmt:
    def __init__(self, p, emin, emax):
        self.p = p              # significand bits
        self.emin = emin        # exponent of the least normal power of two
        self.emax = emax        # exponent of the greatest power of two
        self.qmin = emin - (p - 1)  # exponent of the least subnormal


EXT = Fmt(64, -16382, 16383)
DBL = Fmt(53, -1022, 1023)


class X:
    """A floating-point datum: finite m·2^e (m ≥ 0) with a sign, an infinity, or NaN."""
    __slots__ = ("kind", "neg", "m", "e")

    def __init__(self, kind, neg=False, m=0, e=0):
        self.kind, self.neg, self.m, self.e = kind, neg, m, e

    def is_zero(self):
        return self.kind == "f" and self.m == 0

    def ratio(self):
        """|value| as (num, den), den a power of two."""
        if self.e >= 0:
            return self.m << self.e, 1
        return self.m, 1 << -self.e

    def frac(self):
        num, den = self.ratio()
        return Fraction(-num if self.neg else num, den)

    def __repr__(self):
        return describe_x(self)


def zero(neg=False):
    return X("f", neg, 0, 0)


def inf(neg=False):
    return X("i", neg)


NAN = X("n")


def floor_log2(num, den):
    """⌊log₂(num/den)⌋ for positive integers."""
    k = num.bit_length() - den.bit_length()
    big = num >= (den << k) if k >= 0 else (num << -k) >= den
    return k if big else k - 1


def round_ratio(neg, num, den, fmt):
    """num/den ≥ 0 rounded to fmt, nearest with ties to even; infinity past the top."""
    if num == 0:
        return zero(neg)
    qe = max(floor_log2(num, den) - (fmt.p - 1), fmt.qmin)
    if qe >= 0:
        den <<= qe
    else:
        num <<= -qe
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q & 1):
        q += 1
    if q == 0:
        return zero(neg)
    if q.bit_length() - 1 + qe > fmt.emax:
        return inf(neg)
    return X("f", neg, q, qe)


def round_frac(f, fmt=EXT):
    f = Fraction(f)
    return round_ratio(f < 0, abs(f.numerator), f.denominator, fmt)


def to_fmt(x, fmt):
    if x.kind != "f":
        return x
    num, den = x.ratio()
    return round_ratio(x.neg, num, den, fmt)


def dbl(x):
    return to_fmt(x, DBL)


def negate(x):
    return X(x.kind, (not x.neg) if x.kind != "n" else False, x.m, x.e)


def absx(x):
    return X(x.kind, False, x.m, x.e)


def mul(a, b, fmt=EXT):
    if a.kind == "n" or b.kind == "n":
        return NAN
    neg = a.neg != b.neg
    if a.kind == "i" or b.kind == "i":
        return NAN if a.is_zero() or b.is_zero() else inf(neg)
    m, e = a.m * b.m, a.e + b.e
    return round_ratio(neg, m << e, 1, fmt) if e >= 0 else round_ratio(neg, m, 1 << -e, fmt)


def div(a, b, fmt=EXT):
    if a.kind == "n" or b.kind == "n":
        return NAN
    neg = a.neg != b.neg
    if a.kind == "i":
        return NAN if b.kind == "i" else inf(neg)
    if b.kind == "i":
        return zero(neg)
    if b.is_zero():
        return NAN if a.is_zero() else inf(neg)
    e = a.e - b.e
    return round_ratio(neg, a.m << e, b.m, fmt) if e >= 0 else round_ratio(neg, a.m, b.m << -e, fmt)


def add(a, b, fmt=EXT):
    if a.kind == "n" or b.kind == "n":
        return NAN
    if a.kind == "i" or b.kind == "i":
        if a.kind == "i" and b.kind == "i" and a.neg != b.neg:
            return NAN
        return a if a.kind == "i" else b
    if a.is_zero() and b.is_zero():
        return zero(a.neg and b.neg)
    e = min(a.e, b.e)
    va = (a.m << (a.e - e)) * (-1 if a.neg else 1)
    vb = (b.m << (b.e - e)) * (-1 if b.neg else 1)
    s = va + vb
    if s == 0:
        return zero(False)  # an exact zero sum is positive when rounding to nearest
    return round_ratio(s < 0, abs(s) << e, 1, fmt) if e >= 0 else round_ratio(s < 0, abs(s), 1 << -e, fmt)


def sub(a, b, fmt=EXT):
    return add(a, negate(b), fmt)


def less(a, b):
    if a.kind == "n" or b.kind == "n":
        return False
    return a.frac() < b.frac()


def exact(n):
    return round_frac(n)


HALF = exact(Fraction(1, 2))
TWO = exact(2)
TEN = exact(10)


# --------------------------------------------------------------------------
# Bit patterns: the driver's XT (80 bits) and D (64 bits)

def ext_to_bits(x):
    sign = 0x8000 if x.neg else 0
    if x.kind == "n":
        return "%04x%016x" % (sign | 0x7FFF, 3 << 62)
    if x.kind == "i":
        return "%04x%016x" % (sign | 0x7FFF, 1 << 63)
    if x.m == 0:
        return "%04x%016x" % (sign, 0)
    top = x.m.bit_length() - 1 + x.e
    if top >= EXT.emin:
        bl = x.m.bit_length()
        sig = x.m << (64 - bl) if bl <= 64 else x.m >> (bl - 64)
        return "%04x%016x" % (sign | (top + 16383), sig)
    sig = x.m << (x.e - EXT.qmin) if x.e >= EXT.qmin else x.m >> (EXT.qmin - x.e)
    return "%04x%016x" % (sign, sig)


def bits_to_ext(h):
    top, sig = int(h[:4], 16), int(h[4:], 16)
    neg, ex = bool(top & 0x8000), top & 0x7FFF
    if ex == 0x7FFF:
        return inf(neg) if (sig << 1) & ((1 << 64) - 1) == 0 else NAN
    if ex == 0:
        return X("f", neg, sig, EXT.qmin)
    return X("f", neg, sig, ex - 16383 - 63)


def dbl_to_bits(x):
    if x.kind == "n":
        return "7ff8000000000000"
    sign = 1 << 63 if x.neg else 0
    if x.kind == "i":
        return "%016x" % (sign | (0x7FF << 52))
    if x.m == 0:
        return "%016x" % sign
    top = x.m.bit_length() - 1 + x.e
    if top >= DBL.emin:
        bl = x.m.bit_length()
        sig = x.m << (52 - (bl - 1)) if bl <= 53 else x.m >> (bl - 53)
        return "%016x" % (sign | ((top + 1023) << 52) | (sig & ((1 << 52) - 1)))
    sig = x.m << (x.e - DBL.qmin) if x.e >= DBL.qmin else x.m >> (DBL.qmin - x.e)
    return "%016x" % (sign | sig)


def bits_to_dbl(h):
    b = int(h, 16)
    neg, ex, frac = bool(b >> 63), (b >> 52) & 0x7FF, b & ((1 << 52) - 1)
    if ex == 0x7FF:
        return inf(neg) if frac == 0 else NAN
    if ex == 0:
        return X("f", neg, frac, DBL.qmin)
    return X("f", neg, frac | (1 << 52), ex - 1023 - 52)


def from_float(f):
    """A Python float (a double) as an exact datum."""
    if math.isnan(f):
        return NAN
    neg = math.copysign(1.0, f) < 0
    if math.isinf(f):
        return inf(neg)
    num, den = abs(f).as_integer_ratio()
    return X("f", neg, num, -(den.bit_length() - 1)) if num else zero(neg)


def describe_x(x):
    """A readable hex float: 0x1.<hex>p<exp> with the value's exact significand."""
    if x.kind == "n":
        return "nan"
    s = "-" if x.neg else ""
    if x.kind == "i":
        return s + "inf"
    if x.m == 0:
        return s + "0"
    m, e = x.m, x.e
    while m % 2 == 0:
        m //= 2
        e += 1
    top = m.bit_length() - 1
    fracbits = top
    pad = (-fracbits) % 4
    frac = (m - (1 << top)) << pad
    digits = (fracbits + pad) // 4
    body = ("%0*x" % (digits, frac)) if digits else ""
    return "%s0x1%s%sp%+d (~%s)" % (s, "." if body else "", body, top + e, decimal_approx(x))


def decimal_approx(x):
    num, den = x.ratio()
    with decimal.localcontext() as c:
        c.prec = 17
        return str((-1 if x.neg else 1) * decimal.Decimal(num) / decimal.Decimal(den))


def float_approx(x):
    try:
        return float(x.frac())
    except OverflowError:
        return float("inf") if not x.neg else float("-inf")


# --------------------------------------------------------------------------
# ScaleByPowerOfTen

POW_1 = [exact(10 ** k) for k in range(32)]
POW_32 = [None] + [exact(10 ** (32 * k)) for k in range(1, 16)]
POW_512 = [None] + [exact(10 ** (512 * k)) for k in range(1, 10)]


def scale(v, n):
    if n == 0:
        return v
    if n >= 5120:
        return inf(False)
    if n <= -5120:
        return zero(False)
    m = abs(n)
    op = mul if n > 0 else div
    v = op(v, POW_1[m % 32])
    if (m // 32) % 16:
        v = op(v, POW_32[(m // 32) % 16])
    if m // 512:
        v = op(v, POW_512[m // 512])
    return v


# --------------------------------------------------------------------------
# ParseNumber and DigitsFromStepText

DIGITS = "0123456789"


def parse(text, sep):
    """('ok', double bits) | ('EConvertError',) | ('EOverflow',)"""
    bad = ("EConvertError",)
    i, n = 0, len(text)
    while i < n and text[i] == " ":
        i += 1
    neg = False
    if i < n and text[i] in "+-":
        neg = text[i] == "-"
        i += 1
    mantissa, after_sep, seen = [], 0, False
    while i < n and text[i] in DIGITS:
        mantissa.append(ord(text[i]) - 48)
        i += 1
        seen = True
    if i < n and text[i] == sep:
        i += 1
        seen = True
        while i < n and text[i] in DIGITS:
            mantissa.append(ord(text[i]) - 48)
            after_sep += 1
            i += 1
    if not seen:
        return bad
    exponent, exp_neg = 0, False
    if i < n and text[i] in "Ee":
        i += 1
        if i < n and text[i] in "+-":
            exp_neg = text[i] == "-"
            i += 1
        while i < n and text[i] in DIGITS:
            exponent = exponent * 10 + ord(text[i]) - 48
            i += 1
            if exponent >= 500:
                break
    while i < n and text[i] == " ":
        i += 1
    if i != n:
        return bad

    m = zero()
    exact_m = 0  # M is exact while below 2^64: take the short road there
    for d in mantissa:
        if exact_m is not None and exact_m * 10 + d < (1 << 64):
            exact_m = exact_m * 10 + d
            continue
        if exact_m is not None:
            m, exact_m = exact(exact_m), None
        m = add(mul(m, TEN), exact(d))
    if exact_m is not None:
        m = exact(exact_m)
    if m.kind == "i":
        return bad
    v = scale(m, (-exponent if exp_neg else exponent) - after_sep)
    if v.kind == "i":
        return bad
    if neg:
        v = negate(v)
    d = dbl(v)
    if d.kind == "i":
        return ("EOverflow",)
    return ("ok", dbl_to_bits(d))


def digits_from_step_text(text, sep):
    count, i = 0, len(text)
    while True:
        if i < 1:
            return "ERangeError"
        if text[i - 1] == sep:
            return str(count)
        count += 1
        i -= 1


# --------------------------------------------------------------------------
# FormatFixed and DigitsFromPrecision

PRECISION = 9


class Undefined(Exception):
    """A value for which the rules do not say what happens."""


def round_half_even(x):
    num, den = x.ratio()
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q & 1):
        q += 1
    return q


def decimal_form(value, digits):
    """(E, negative, digit string) of a finite value."""
    if value.is_zero():
        return 0, False, ""
    num, den = value.ratio()
    e2 = floor_log2(num, den)
    E = (e2 * 19728) // 65536 + 1
    y = round_half_even(scale(absx(value), 18 - E))
    if y >= 10 ** 18:
        y = round_half_even(div(exact(y), TEN))
        E += 1
    if y >= 10 ** 18:
        raise Undefined("more than 18 digits after the correction")
    d = "%018d" % y
    r = E + digits
    if r < 0:
        return 0, False, ""
    r = min(r, PRECISION)
    if d[r] >= "5":
        kept = list(d[:r])
        j = r - 1
        while j >= 0 and kept[j] == "9":
            kept.pop()
            j -= 1
        if j < 0:
            kept, E = ["1"], E + 1
        else:
            kept[j] = chr(ord(kept[j]) + 1)
        ds = "".join(kept)
    else:
        ds = d[:r].rstrip("0")
        if not ds:
            return E, False, ""
    return E, value.neg and ds != "", ds


def format_fixed(value, digits, sep):
    if value.kind == "n":
        return "NAN"
    if value.kind == "i":
        return "-INF" if value.neg else "INF"
    E, neg, ds = decimal_form(value, digits)
    out = "-" if neg else ""
    if E > 9:
        out += ds[0]
        if len(ds) > 1:
            out += sep + ds[1:]
        return out + "E" + str(E - 1).rjust(digits if digits <= 4 else 1, "0")
    D = min(digits, 18)
    out += "0" if E <= 0 else ds[:E].ljust(E, "0")
    if D > 0:
        frac = ("0" * min(-E, D) + ds) if E < 0 else ds[E:]
        out += sep + frac.ljust(D, "0")[:D]
    return out


def exact_decimal(x):
    """The exact decimal of a finite datum (its denominator is a power of two)."""
    num, den = x.ratio()
    k = den.bit_length() - 1
    return decimal.Decimal("%s%dE-%d" % ("-" if x.neg else "", num * 5 ** k, k))


def ln_ext(x):
    """ln of a positive finite datum, correctly rounded to extended."""
    if x.frac() == 1:
        return zero()
    arg = exact_decimal(x)
    for prec in (60, 120, 400):
        with decimal.localcontext() as c:
            c.prec = prec
            y = Fraction(arg.ln())
        tol = abs(y) * Fraction(1, 10 ** (prec - 5)) + Fraction(1, 10 ** (prec + 20))
        lo, hi = round_frac(y - tol), round_frac(y + tol)
        if ext_to_bits(lo) == ext_to_bits(hi):
            return lo
    raise Undefined("ln too close to a rounding boundary")


LN10 = None


def digits_from_precision(eps):
    global LN10
    if LN10 is None:
        LN10 = ln_ext(exact(10))
    q = dbl(div(negate(ln_ext(eps)), LN10))
    f = q.frac()
    c = -((-f.numerator) // f.denominator)
    return str(c)


# --------------------------------------------------------------------------
# ComputeLaplace

THIRD = round_frac(Fraction(1, 3))


def sqrt_ext(x):
    num, den = x.ratio()  # den a power of two
    shift = 200 + (den.bit_length() - 1)
    if shift % 2:
        shift += 1
    n = (num << shift) // den  # exact: den divides 2^shift
    r = math.isqrt(n)
    odd = 0 if r * r == n else 1
    return round_ratio(False, 2 * r + odd, 2 << (shift // 2), EXT)


SQRT_2PI = sqrt_ext(from_float(6.283185307179586))


def exp_ext(x):
    """e^x correctly rounded to extended, for finite x."""
    if x.is_zero():
        return exact(1)
    arg = exact_decimal(x)
    for prec in (40, 80, 300):
        with decimal.localcontext() as c:
            c.prec = prec
            y = Fraction(arg.exp())
        tol = y / 10 ** (prec - 3)
        lo, hi = round_frac(y - tol), round_frac(y + tol)
        if ext_to_bits(lo) == ext_to_bits(hi):
            return lo
    raise Undefined("exp too close to a rounding boundary")


def ln_least_normal_double():
    with decimal.localcontext() as c:
        c.prec = 60
        return Fraction(decimal.Decimal(2).ln() * -1022)


# The exponential of the integrand gives exactly 0 where its value would lie below the
# least normal double: for |t| beyond about 37.6.
EXP_CUTOFF = ln_least_normal_double()


class Integrator:
    """The Simpson integration with step halving, every store rounded to a double."""

    def __init__(self, exp_fn):
        self.exp_fn = exp_fn
        self.evaluations = 0

    def integrand(self, t):
        self.evaluations += 1
        x = mul(mul(negate(t), t), HALF)
        return zero() if x.frac() < EXP_CUTOFF else self.exp_fn(x)

    def compute(self, z, eps):
        if z.kind == "f" and z.neg and not z.is_zero():
            return negate(self.compute(negate(z), eps))
        f = self.integrand
        a, b = zero(), z
        h = dbl(mul(sub(b, a), HALF))
        h2 = dbl(mul(h, HALF))
        f_ah = f(dbl(add(a, h)))
        f_a = f(a)
        f_b = f(b)
        f_bh2 = f(dbl(sub(b, h2)))
        f_ah2 = f(dbl(add(a, h2)))
        T = dbl(add(mul(add(f_b, f_a), HALF), f_ah))
        M = dbl(add(f_bh2, f_ah2))
        while less(eps, mul(absx(sub(M, T)), h)):
            T = dbl(add(T, M))
            M = zero()
            h = h2
            h2 = dbl(mul(h2, HALF))
            x = dbl(add(a, h2))
            while True:
                M = dbl(add(f(x), M))
                x = dbl(add(x, h))
                if not less(x, b):
                    break
        S = dbl(mul(mul(add(mul(TWO, M), T), h), THIRD))
        return div(mul(S, TWO), SQRT_2PI)


# --------------------------------------------------------------------------
# Cases

PRECISION_ITEMS = [0.01, 0.001, 0.0001, 0.00001, 0.000001, 0.0000001, 0.00000001]


def hexs(s):
    return s.encode("utf-8").hex()


def random_ext(rng):
    """An extended value from all over the range, subnormals and edges included."""
    kind = rng.random()
    neg = rng.random() < 0.5
    if kind < 0.45:
        ex = rng.randrange(0, 0x7FFF)
        sig = rng.getrandbits(64)
        sig = sig | (1 << 63) if ex else sig & ~(1 << 63)
        return X("f", neg, sig, (ex if ex else 1) - 16383 - 63)
    if kind < 0.75:
        ex = rng.randrange(-300, 300)
        return X("f", neg, rng.getrandbits(64) | (1 << 63), ex - 63)
    if kind < 0.9:
        return from_float(random_double(rng) * (-1 if neg else 1))
    # a few significant bits: exact products and quotients, ties
    return X("f", neg, rng.getrandbits(rng.randrange(1, 20)) | 1, rng.randrange(-16445, 16300))


def random_double(rng):
    while True:
        bits = rng.getrandbits(63)
        if (bits >> 52) != 0x7FF:
            x = bits_to_dbl("%016x" % bits)
            return float(x.frac())


def neighbours(x, fmt, k):
    """x moved by k units in the last place of fmt (x finite, positive, in fmt)."""
    num, den = x.ratio()
    e = max(floor_log2(num, den) - (fmt.p - 1), fmt.qmin) if num else fmt.qmin
    f = x.frac() + k * Fraction(2) ** e
    if f <= 0:
        return zero()
    return round_frac(f, fmt)


def scale_cases(rng, count):
    cases = []
    for v, n in [(exact(1), 0), (exact(3), 5119), (exact(3), -5119), (exact(1), 5120), (exact(1), -5120),
                 (exact(1), 4932), (exact(1), -4951), (exact(1), 27), (exact(1), 28), (exact(7), -27),
                 (exact(7), -28), (zero(True), 100), (zero(), -100), (inf(), -4000), (inf(True), 3), (NAN, 7),
                 (X("n", True), -7), (exact(-2), 5125), (exact(-2), -5125)]:
        cases.append((v, n))
    while len(cases) < count:
        c = rng.random()
        if c < 0.35:
            n = rng.randint(-5200, 5200)
        elif c < 0.55:
            n = rng.randint(-40, 40)
        elif c < 0.75:
            n = rng.choice([32, 512, 480, 4608]) * rng.randint(-10, 10) + rng.randint(-1, 1)
        else:
            n = rng.choice([-1, 1]) * rng.randint(4900, 5130)
        v = random_ext(rng)
        if rng.random() < 0.35 and n:
            # aim the product at the edges of the range: overflow, the subnormals, zero
            target = rng.choice([rng.randint(16370, 16390), rng.randint(-16460, -16370)])
            shift = target - round(n * math.log2(10))
            v = X("f", v.neg, rng.getrandbits(64) | (1 << 63), shift - 63)
            v = to_fmt(v, EXT)
        cases.append((v, n))
    return cases


def decimal_string(f, sig=None):
    """The exact decimal digits of a positive dyadic rational as (digits, exponent10), value = 0.digits·10^exp."""
    num, den = f.numerator, f.denominator
    k = den.bit_length() - 1
    digits = str(num * 5 ** k)  # value = digits · 10^-k
    exp10 = len(digits) - k
    digits = digits.rstrip("0") or "0"
    if sig is not None:
        digits = digits[:sig]
    return digits, exp10


def text_from_digits(rng, digits, exp10, sep):
    """A text of value 0.digits·10^exp10 with the separator somewhere and a matching exponent."""
    split = rng.randint(0, len(digits))
    intpart, fracpart = digits[:split], digits[split:]
    e = exp10 - split
    body = intpart + sep + fracpart if (fracpart or rng.random() < 0.3) else intpart
    if not intpart and rng.random() < 0.5:
        body = "0" + body
    if e == 0 and rng.random() < 0.5:
        return body
    sign = "-" if e < 0 else rng.choice(["", "+"])
    return body + rng.choice("Ee") + sign + "0" * rng.choice([0, 0, 0, 1, 3]) + str(abs(e))


def valid_text(rng, sep):
    lead = " " * rng.choice([0, 0, 0, 0, 1, 2, 4])
    trail = " " * rng.choice([0, 0, 0, 0, 1, 3])
    sign = rng.choice(["", "", "", "+", "-"])
    c = rng.random()
    if c < 0.35:
        ndig = rng.choice([1, 1, 2, 3, 5, 8, 12, 16, 17, 18, 19, 20, 21, 25, 30, 40])
        digits = str(rng.randint(1, 9)) + "".join(rng.choice(DIGITS) for _ in range(ndig - 1))
        if rng.random() < 0.1:
            digits = "0" * rng.randint(1, 5) + digits
        exp10 = rng.choice([rng.randint(-330, 310), rng.randint(-30, 30), rng.randint(-5000, 5000)])
        body = text_from_digits(rng, digits, exp10, sep)
    elif c < 0.55:
        # the midpoint between two neighbouring doubles, exactly or cut short, or just off it
        d = abs(random_double(rng)) if rng.random() < 0.3 else rng.uniform(1e-5, 1e6) * 10.0 ** rng.randint(-20, 20)
        x = from_float(d)
        up = neighbours(x, DBL, 1)
        mid = (x.frac() + up.frac()) / 2
        digits, exp10 = decimal_string(mid)
        cut = rng.choice([None, 17, 18, 19, 20, 21, 25, 30, 40])
        if cut is not None and cut < len(digits):
            digits = digits[:cut]
            if rng.random() < 0.5:
                digits = digits[:-1] + str((int(digits[-1]) + 1) % 10)
        if len(digits) > 60:
            digits = digits[:rng.randint(17, 60)]
        body = text_from_digits(rng, digits, exp10, sep)
    elif c < 0.65:
        # the midpoint between two extended values: the mantissa itself rounds (20+ digits)
        m = (rng.getrandbits(63) | (1 << 63)) * 2 + 1
        m <<= rng.randint(0, 40)
        digits = str(m)
        e = rng.randint(-340, 300)
        body = text_from_digits(rng, digits, len(digits) + e, sep)
    elif c < 0.75:
        # near the top of the double range and below its subnormals
        base = rng.choice(["17976931348623157", "179769313486231570814527423731704356798070567525844996598917476803157",
                           "17976931348623158", "1797693134862315807937289714053", "17976931348623159",
                           "24703282292062327", "247032822920623272088284396434110686", "49406564584124654",
                           "22250738585072014", "2225073858507201136057409796709131975934819546351645648",
                           "74109846876186981", "11897314953572317650857593266280070162", "3645199531882474602"])
        digits = base[:rng.randint(1, len(base))]
        if rng.random() < 0.4:
            digits = digits + str(rng.randint(0, 9)) * rng.randint(1, 6)
        exp10 = {"1": 309, "2": -323, "4": -323, "7": -323, "3": -4950}[base[0]]
        if base.startswith("2225"):
            exp10 = -307
        if base.startswith("11897"):
            exp10 = 4933
        body = text_from_digits(rng, digits, exp10, sep)
    elif c < 0.9:
        # the exponent: leading zeros, the stop at 500, an empty exponent, a text ending in E or a sign
        mant = rng.choice(["1", "0", "5", "9" * 20, "0" + sep + "001", "123" + sep + "45", sep, sep + "5", "7" + sep])
        expd = rng.choice(["", "0", "00000003", "499", "0499", "500", "0500", "501", "4999", "04999", "5000"[:3],
                           str(rng.randint(0, 4999)), "0" * rng.randint(0, 6) + str(rng.randint(0, 600)),
                           "308", "309", "324", "325", "4931", "4932", "4933", "4950", "4951", "4952"])
        body = mant + rng.choice("Ee") + rng.choice(["", "+", "-"]) + expd
    else:
        # no value at all: zeros written in many ways
        body = rng.choice(["0", "00", sep, "0" + sep, sep + "0", "0" + sep + "000", "0E5", "0" + sep + "0E-4999",
                           "0" * 30 + sep + "0" * 30, "000" + sep + "E"])
    return lead + sign + body + trail


NOISE = [" ", "\t", ",", ".", "+", "-", "E", "e", "x", "d", "D", "0", "5", "9", "\x00", "_", "'", "i", "n", "f", "a",
         "\n", "$", "%"]


def mutate(rng, text):
    t = list(text)
    for _ in range(rng.choice([1, 1, 1, 2])):
        c = rng.random()
        pos = rng.randint(0, len(t))
        if c < 0.45 or not t:
            t.insert(pos, rng.choice(NOISE))
        elif c < 0.7:
            del t[min(pos, len(t) - 1)]
        elif c < 0.9:
            t[min(pos, len(t) - 1)] = rng.choice(NOISE)
        else:
            i = min(pos, len(t) - 1)
            t.insert(i, t[i])
    return "".join(t)


FIXED_PARSE = [
    "1,5", "  2,25  ", "+3", ",5", "5,", ",", "-,", "-0", "1,5E2", "2e-3", "5E", "5E-", "1E0000000003", "1E-400",
    "1E-4999", "196,9689470", "1E500", "", " ", "-", "+", "--1", "E5", "1.5", "1 000", "1,5,", "1,5,0", "1e5 5",
    "1E5000", "1E4999", "\t1", "-1E-400", "0E4999", "1E05000", "1E0500", "1E-0500", "0,0000000001E-5000",
    "1,7976931348623157E308", "1,7976931348623158E308", "1,797693134862315807937289714053E308",
    "1,7976931348623159E308", "2,4703282292062327E-324", "2,4703282292062328E-324",
    "4,9406564584124654E-324", "1,18973149535723176502E4932", "1,18973149535723176508E4932",
    "1,1897314953572317650857593266280070162E4932", "1,1897314953572317651E4932", "3,6E-4951",
    "9007199254740993", "9007199254740995", "18446744073709551615", "18446744073709551616",
    "18446744073709551617", "36893488147419103231", "0,1", "0,2", "0,3", "123456789012345678901234567890",
    "1\x00", "\x00", " +,E ", "+-1", "1e+-2", "1 e2", "1e 2", "1E2 ", " 1E2", "1,E2", ",E2", "-,E-",
    "1e500", "1e-500", "1e0499", "1e-0499", "5E+",
]


def long_parse_texts(sep):
    """Mantissas of thousands of digits: extended overflow of M, and its edge."""
    top = (2 ** 64 - 1) << (16383 - 63)          # the largest extended value
    half = (2 ** 65 - 1) << (16383 - 64)         # halfway from it to 2^16384: rounds up, overflows
    texts = [str(top), str(top + 1), str(half - 1), str(half), "9" * 4933, "1" + "0" * 4932, "1" + "0" * 4931,
             "0" + sep + "1" * 5000, "0" + sep + "1" * 4931, "1" * 4932 + sep + "E-4999",
             "9" * 4940 + "E-4999", sep + "0" * 5000 + "1", "-" + "0" * 6000, "1" * 4933 + "E-9",
             # an overflowed mantissa stays invalid where the power alone would give zero
             "0" + sep + "1" * 5130, "1" * 4940 + sep + "1" * 200 + "E-4999", "-" + "9" * 5000 + sep + "E-500",
             "1" * 4931 + sep + "0" * 190 + "E-4999"]
    return texts


def parse_cases(rng, count):
    cases = [(t, ",") for t in FIXED_PARSE] + [("0.01", "."), ("0,01", "."), ("1.5E2", "."), (".", "."),
                                                ("-.", "."), ("1.5.", "."), (",5", ".")]
    cases += [(t, ",") for t in long_parse_texts(",")]
    while len(cases) < count:
        sep = "," if rng.random() < 0.85 else "."
        t = valid_text(rng, sep)
        if rng.random() < 0.3:
            t = mutate(rng, t)
        cases.append((t, sep))
    return cases


def boundary_value(rng):
    """A value at or next to x.xxxxxxxx5 with a digits count that rounds right there."""
    kept = rng.randint(0, 9)
    K = rng.randint(10 ** (kept - 1), 10 ** kept - 1) if kept else 0
    if rng.random() < 0.1 and kept:
        K = 10 ** kept - 1  # carries through every digit
    E = rng.randint(-25, 14) if kept else rng.randint(-25, 0)
    if kept == 0 and E == 0:
        E = -1
    digits = kept - E
    if digits < 0:
        digits, E = 0, kept
    target = Fraction(K * 10 + 5) * Fraction(10) ** (E - kept - 1)
    if kept == 0:
        target = Fraction(5) * Fraction(10) ** (E - 1)
    fmt = EXT if rng.random() < 0.5 else DBL
    x = round_frac(target, fmt)
    k = rng.choice([0, 0, 1, -1, 2, -2])
    if k:
        x = neighbours(x, fmt, k)
    if rng.random() < 0.5:
        x = negate(x)
    return x, max(digits, 0)


def estimate_low_value(rng):
    """A value whose decimal exponent the estimate puts one too low, so that its 18 digits
    come from 19 digits divided by ten (two roundings), made so that the digit after the
    kept ones is 4 or 5 depending on those roundings: ...4999999995 ± a fraction.
    The estimate is low only just above a power of ten, so the value starts with 1."""
    r = rng.randint(1, 9)
    lead = rng.randint(10 ** (r - 1), 2 * 10 ** (r - 1) - 1) * 10 ** (19 - r)
    y19 = lead + 5 * 10 ** (18 - r) - 5 + Fraction(rng.choice([-4, -3, -2, -1, 0, 1, 2, 3, 4]), 8)
    for _ in range(300):
        if r < 9:
            E = rng.randint(r - 25, r) if rng.random() < 0.8 else rng.randint(-4900, r)
        else:
            E = rng.randint(-25, 30) if rng.random() < 0.7 else rng.randint(-4900, 4900)
        v = round_frac(y19 * Fraction(10) ** (E - 19))
        num, den = v.ratio()
        if (floor_log2(num, den) * 19728) // 65536 + 1 == E - 1:
            break
    digits = r - E if r < 9 else max(9 - E, 0) + rng.choice([0, 0, 1, 5])
    return (negate(v) if rng.random() < 0.3 else v), digits


def random_digits(rng):
    c = rng.random()
    if c < 0.85:
        return rng.randint(0, 25)
    if c < 0.95:
        return rng.randint(26, 80)
    return rng.randint(80, 6000)


def format_cases(rng, count):
    cases = []
    for v, d in [(0.682689492137, 4), (2.9999999999999996, 2), (0.0, 3), (0.0, 0), (5.0, 0), (-0.0004, 3),
                 (-0.0006, 3), (-6e-10, 8), (0.125, 2), (0.25, 1), (2.5, 0), (-2.5, 0), (0.15, 1), (2.675, 2),
                 (0.000123456789, 8), (12.3456789123, 8), (0.99999942669, 4), (123456789.4, 2), (999999999.6, 2),
                 (1234567890.5, 2), (1234567890.5, 8), (1e10, 4), (0.1, 22), (1.23456789e-12, 22),
                 (1.23456789e-12, 18), (float("inf"), 2), (float("-inf"), 2), (float("nan"), 2), (-0.0, 2),
                 (0.5, 0), (-0.5, 0), (1.5, 0), (0.05, 1), (9.5, 0), (99.5, 0), (999999999.5, 0),
                 (9999999999.0, 0), (1e300, 4), (1e-300, 25), (5e-324, 25), (1.7976931348623157e308, 3)]:
        cases.append((from_float(v), d, ","))
    cases.append((from_float(0.5), 1, "."))
    ext_top = X("f", False, 2 ** 64 - 1, 16383 - 63)
    cases += [(ext_top, 3, ","), (negate(ext_top), 0, ","), (X("f", False, 1, EXT.qmin), 6000, ","),
              (X("f", True, 1, EXT.qmin), 6000, ","), (X("f", True, 3, EXT.qmin), 5000, ","),
              (X("n", True), 2, ",")]  # a NaN is never shown with a sign
    while len(cases) < count:
        sep = "," if rng.random() < 0.9 else "."
        c = rng.random()
        if c < 0.25:
            v, d = from_float(random_double(rng) * rng.choice([1, -1])), random_digits(rng)
        elif c < 0.45:
            v, d = random_ext(rng), random_digits(rng)
        elif c < 0.65:
            v, d = boundary_value(rng)
            if rng.random() < 0.1:
                d += rng.randint(1, 20)
        elif c < 0.72:
            v, d = estimate_low_value(rng)
        elif c < 0.8:
            # powers of ten and their neighbours; here the 19728/65536 estimate misses by one
            k = rng.choice([rng.randint(-30, 30), rng.randint(-4951, 4932)])
            fmt = DBL if (-323 <= k <= 308 and rng.random() < 0.5) else EXT
            v = round_frac(Fraction(10) ** k, fmt)
            j = rng.choice([0, 0, 1, -1, 2, -2, 3, -3])
            if j:
                v = neighbours(v, fmt, j)
            if rng.random() < 0.3:
                v = negate(v)
            d = random_digits(rng)
        elif c < 0.9:
            # a tie in the rounding of the 18 digits to an integer, where rounding up turns
            # the tenth digit from 4 into 5: 123456789499999999.5 shows as 1,2345679E17
            z = rng.randint(10 ** 8, 10 ** 9 - 1) * 10 ** 9 + 499999999
            v = exact(Fraction(2 * z + 1, 2))
            if rng.random() < 0.3:
                v = negate(v)
            d = random_digits(rng)
        else:
            # tiny extended values, where the digits string can start with zeros
            v = X("f", rng.random() < 0.5, rng.getrandbits(rng.randint(1, 64)) or 1, EXT.qmin + rng.randint(0, 300))
            v = to_fmt(v, EXT)
            d = rng.choice([rng.randint(0, 25), rng.randint(4900, 5000)])
        cases.append((v, d, sep))
    return cases


def prec_cases(rng, count):
    cases = [from_float(e) for e in PRECISION_ITEMS]
    for k in range(-323, 309):
        p = round_frac(Fraction(10) ** k, DBL)
        cases += [p, neighbours(p, DBL, 1), neighbours(p, DBL, -1)]
    cases += [from_float(v) for v in (1.0, 0.5, 0.05, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308)]
    while len(cases) < count:
        if rng.random() < 0.5:
            cases.append(from_float(abs(random_double(rng)) or 1.0))
        else:
            cases.append(from_float(10.0 ** rng.uniform(-12, 1)))
    return cases


def ln_cases(rng, count):
    """Positive extended values: the precisions' doubles, values next to 1 (where ln
    is tiny and must keep its relative accuracy), and values from all over the range."""
    cases = [from_float(e) for e in PRECISION_ITEMS] + [exact(10), exact(2)]
    for k in range(1, 70):
        cases += [X("f", False, (1 << 63) + k, -63), X("f", False, (1 << 64) - k, -64)]
    while len(cases) < count:
        v = absx(random_ext(rng))
        if not v.is_zero():
            cases.append(v)
    return cases


def step_text_cases(rng, count):
    cases = [(t, ",") for t in ["0,01", "0,5", "1,", "0,010", "1,2,3", "0,5E1", "5", "", "0.01", ",", ",,", " , "]]
    cases += [("0.01", "."), ("1.2.3", "."), ("0,01", ".")]
    while len(cases) < count:
        t = "".join(rng.choice("0123456789,. E-") for _ in range(rng.randint(0, 12)))
        cases.append((t, "," if rng.random() < 0.8 else "."))
    return cases


def laplace_cases(rng, count):
    cases = [(1.0, 0.0001), (1.0, 0.01), (1.0, 1e-8), (1.5, 0.0001), (3.0, 0.01), (5.0, 0.0001), (5.0, 1e-8),
             (0.0, 0.0001), (-0.0, 0.0001), (0.001, 1e-8), (-1.0, 0.0001), (-5.0, 0.0001), (37.6, 0.001),
             (1e-300, 0.01), (5e-324, 0.01)]
    cases = [(from_float(z), from_float(e)) for z, e in cases]
    while len(cases) < count:
        c = rng.random()
        if c < 0.6:
            z = rng.uniform(-6, 6)
        elif c < 0.8:
            z = round(rng.uniform(-10, 10), rng.randint(0, 4))
        else:
            z = rng.uniform(-50, 50)
        eps = rng.choice(PRECISION_ITEMS)
        if abs(z) > 12 and eps < 1e-6:
            eps = 1e-6  # keep the number of evaluations moderate
        cases.append((from_float(z), from_float(eps)))
    return cases[:count]


# --------------------------------------------------------------------------
# Running and comparing

EMULATOR = []  # runs a cross-built driver (qemu-aarch64)


def run_driver(driver, lines):
    if not lines:
        return []
    out = subprocess.run(EMULATOR + [driver], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    answers = out.stdout.split("\n")[:-1]
    if len(answers) != len(lines):
        sys.exit("driver answered %d lines for %d cases" % (len(answers), len(lines)))
    return answers


def show_text(t):
    return repr(t) if len(t) <= 90 else repr(t[:60]) + "...(%d chars)..." % len(t) + repr(t[-20:])


def show_answer(kind, a):
    if a is None:
        return "None"
    if kind == "scale" or kind == "laplace":
        return "%s = %s" % (a, describe_x(bits_to_ext(a))) if len(a) == 20 else a
    if kind == "parse" and len(a) == 16:
        return "%s = %s" % (a, describe_x(bits_to_dbl(a)))
    return a if a.isprintable() else repr(a)


def same_ext(want, got):
    """want: the model's datum; got: the core's 80 bits. Any NaN matches any NaN."""
    if want.kind == "n":
        return len(got) == 20 and bits_to_ext(got).kind == "n"
    return ext_to_bits(want) == got


# Counted and shown, but no fault of the core: an argument that the reference itself
# cannot round at its precision (none is expected).
INFORMATIONAL = {"Exp undecided (info)"}


class Report:
    def __init__(self, show):
        self.show = show
        self.counts = {}
        self.lines = []

    def add(self, kind, ok, what, expected=None, actual=None):
        n, bad = self.counts.get(kind, (0, 0))
        self.counts[kind] = (n + 1, bad + (0 if ok else 1))
        if not ok and sum(1 for l in self.lines if l[0] == kind) < self.show:
            self.lines.append((kind, what, expected, actual))

    def print(self):
        for kind, what, expected, actual in self.lines:
            print("MISMATCH %s %s\n    model: %s\n    core:  %s" % (kind, what, show_answer(kind, expected),
                                                                   show_answer(kind, actual)))
        for kind, (n, bad) in self.counts.items():
            print("%-22s %7d cases %6d mismatches" % (kind, n, bad))
        return all(bad == 0 for kind, (_, bad) in self.counts.items() if kind not in INFORMATIONAL)


def check_scale(driver, cases, report):
    answers = run_driver(driver, ["scale %s %d" % (ext_to_bits(v), n) for v, n in cases])
    for (v, n), got in zip(cases, answers):
        want = scale(v, n)
        report.add("ScaleByPowerOfTen", same_ext(want, got), "v=%s n=%d" % (describe_x(v), n), ext_to_bits(want), got)


def check_parse(driver, cases, report):
    answers = run_driver(driver, ["parse %x %s" % (ord(sep), hexs(t) or "") for t, sep in cases])
    for (t, sep), got in zip(cases, answers):
        r = parse(t, sep)
        want = r[1] if r[0] == "ok" else r[0]
        report.add("ParseNumber", want == got, "text=%s sep=%r" % (show_text(t), sep), want, got)


def check_format(driver, cases, report):
    answers = run_driver(driver, ["format %x %s %d" % (ord(sep), ext_to_bits(v), d)
                                  for v, d, sep in cases])
    for (v, d, sep), got in zip(cases, answers):
        what = "value=%s digits=%d sep=%r" % (describe_x(v), d, sep)
        try:
            want = "[" + format_fixed(v, d, sep) + "]"
        except Undefined:
            report.add("FormatFixed (undefined)", True, what)
            continue
        report.add("FormatFixed", want == got, what, want, got)


def check_prec(driver, cases, report):
    answers = run_driver(driver, ["prec %s" % dbl_to_bits(e) for e in cases])
    items = {dbl_to_bits(from_float(e)) for e in PRECISION_ITEMS}
    for e, got in zip(cases, answers):
        want = digits_from_precision(e)
        kind = "DigitsFromPrecision items" if dbl_to_bits(e) in items else "DigitsFromPrecision"
        report.add(kind, want == got, "eps=%s" % describe_x(e), want, got)
    for e, want in zip(PRECISION_ITEMS, range(2, 9)):
        report.add("DigitsFromPrecision items", digits_from_precision(from_float(e)) == str(want),
                   "model's own answer for eps=%r" % e, str(want), digits_from_precision(from_float(e)))


def check_ln(driver, cases, report):
    answers = run_driver(driver, ["ln %s" % ext_to_bits(v) for v in cases])
    for v, got in zip(cases, answers):
        what = "x=%s" % describe_x(v)
        try:
            want = ext_to_bits(ln_ext(v))
        except Undefined:
            report.add("Ln (undefined)", True, what)
            continue
        report.add("Ln (correctly rounded)", want == got, what, want, got)


def check_step_text(driver, cases, report):
    answers = run_driver(driver, ["steptext %x %s" % (ord(sep), hexs(t)) for t, sep in cases])
    for (t, sep), got in zip(cases, answers):
        want = digits_from_step_text(t, sep)
        report.add("DigitsFromStepText", want == got, "text=%r sep=%r" % (t, sep), want, got)


def check_laplace(driver, cases, report, rng, exp_sample):
    """The integration, bit for bit, with the core's exponential, which in turn must be the
    correctly rounded one on the arguments that the integrations ask for (a sample of them)."""
    got = run_driver(driver, ["laplace %s %s" % (dbl_to_bits(z), dbl_to_bits(e)) for z, e in cases])
    # The arguments of the exponential depend on the refinements, which depend on its
    # values: ask the core for the values of new arguments until no new one turns up.
    table = {}
    for _ in range(20):
        pending = set()

        def core_exp(x):
            key = ext_to_bits(x)
            if key in table:
                return bits_to_ext(table[key])
            pending.add(key)
            return from_float(math.exp(float_approx(x)))  # a stand-in until the core's value is known

        results = [Integrator(core_exp).compute(z, e) for z, e in cases]
        if not pending:
            break
        keys = sorted(pending)
        table.update(zip(keys, run_driver(driver, ["exp %s" % k for k in keys])))
    else:
        sys.exit("the exponential's arguments kept changing: no stable ComputeLaplace run")
    for (z, e), answer, result in zip(cases, got, results):
        want = ext_to_bits(result)
        report.add("ComputeLaplace", want == answer, "z=%s eps=%s" % (describe_x(z), describe_x(e)), want, answer)
    asked = sorted(table.items())
    for k, v in rng.sample(asked, min(exp_sample, len(asked))):
        compare_exp(bits_to_ext(k), v, "Exp, integrand's args", report)


# --------------------------------------------------------------------------
# The integrand's exponential, against mpmath

EXP_BITS = 200


def exp_mp(x):
    """e^x rounded to extended, from mpmath at EXP_BITS bits; None when those cannot decide."""
    import mpmath  # Debian's python3-mpmath; only this check needs it

    with mpmath.workprec(EXP_BITS):
        y = mpmath.exp(mpmath.ldexp(mpmath.mpf(-x.m if x.neg else x.m), x.e))  # the argument is exact
    # y = man·2^exp > 0; normalize man to 256 bits and round its top 64 to nearest.
    man, ex = int(y.man), int(y.exp)
    ex -= 256 - man.bit_length()
    man <<= 256 - man.bit_length()
    q, rest, half = man >> 192, man & ((1 << 192) - 1), 1 << 191
    if abs(rest - half) <= 1 << (256 - (EXP_BITS - 10)):  # far beyond mpmath's own error of a few units
        return None
    if rest > half:
        q += 1
    return to_fmt(X("f", False, q, ex + 192), EXT)


def compare_exp(x, got, kind, report):
    want = exp_mp(x)
    if want is None:
        report.add("Exp undecided (info)", False, "x=%s" % describe_x(x))
    else:
        report.add(kind, ext_to_bits(want) == got, "x=%s" % describe_x(x), ext_to_bits(want), got)


EXP_LOWER = round_frac(ln_least_normal_double())  # the integrand's underflow bound
LN2_OVER_256 = None


def exp_cases(rng, count):
    """Arguments from the integrand's whole domain [EXP_LOWER, 0]."""
    global LN2_OVER_256
    if LN2_OVER_256 is None:
        with decimal.localcontext() as c:
            c.prec = 60
            LN2_OVER_256 = Fraction(decimal.Decimal(2).ln()) / 256
    lower = EXP_LOWER.frac()
    cases = [zero(), zero(True), EXP_LOWER, negate(neighbours(negate(EXP_LOWER), EXT, -1)), X("f", True, 1, EXT.qmin),
             X("f", True, 1, -65), X("f", True, (1 << 63) + 1, -128)]
    while len(cases) < count:
        c = rng.random()
        if c < 0.5:  # uniform, every significand bit random
            x = round_frac(lower * Fraction(rng.getrandbits(64), 1 << 64))
        elif c < 0.8:  # every binade from 2^-70 up
            x = to_fmt(X("f", True, rng.getrandbits(64) | 1 << 63, rng.randint(-70, 9) - 63), EXT)
        else:  # around multiples of ln2/256, where the reduction's first estimate may be off
            x = negate(neighbours(round_frac(rng.randint(1, 261630) * LN2_OVER_256), EXT, rng.randint(-4, 4)))
        if not less(x, EXP_LOWER):
            cases.append(x)
    return cases


def check_exp(driver, cases, report):
    for x, got in zip(cases, run_driver(driver, ["exp %s" % ext_to_bits(x) for x in cases])):
        compare_exp(x, got, "Exp", report)


def self_check():
    """The model against values the rules state outright: a wrong model must not pass silently."""
    assert parse("196,9689470", ",") == ("ok", "40689f019d2391d6"), parse("196,9689470", ",")
    assert parse("-,", ",") == ("ok", "8000000000000000")
    assert parse("1E4999", ",") == ("EConvertError",) and parse("1E500", ",") == ("EOverflow",)
    assert parse("1E5000", ",") == ("EConvertError",) and parse("5E-", ",") == ("ok", dbl_to_bits(exact(5)))
    assert format_fixed(from_float(2.675), 2, ",") == "2,67"
    assert format_fixed(from_float(1.23456789e-12), 22, ",") == "0,000000000001234567"
    assert format_fixed(from_float(1234567890.5), 2, ",") == "1,23456789E09"
    assert format_fixed(from_float(999999999.6), 2, ",") == "1E09"
    assert format_fixed(from_float(-0.0006), 3, ",") == "-0,001"
    assert [digits_from_precision(from_float(e)) for e in PRECISION_ITEMS] == [str(k) for k in range(2, 9)]
    for z, eps, evaluations, text in [(1.5, 0.0001, 129, "0,8664"), (1.0, 0.0001, 65, "0,6827"),
                                      (1.0, 0.01, 9, "0,68"), (3.0, 0.01, 5, "1,00"), (5.0, 0.0001, 9, "1,0000"),
                                      (0.001, 0.00000001, 5, "0,00079788"), (-1.0, 0.0001, 65, "-0,6827")]:
        it = Integrator(exp_ext)
        value = it.compute(from_float(z), from_float(eps))
        shown = format_fixed(value, int(digits_from_precision(from_float(eps))), ",")
        assert (it.evaluations, shown) == (evaluations, text), (z, eps, it.evaluations, shown)
    assert ext_to_bits(bits_to_ext("3fff8000000000000000")) == "3fff8000000000000000"
    # e^x just below 1: 1 − 2^−65 is the midpoint under 1, and 1 − x + x²/2 decides the side.
    for x, want in [(zero(), "3fff8000000000000000"), (X("f", True, 1, -65), "3fff8000000000000000"),
                    (X("f", True, (1 << 63) + 1, -128), "3ffeffffffffffffffff"),
                    (X("f", True, 5, -65), "3ffefffffffffffffffe"), (X("f", True, 1, 0), "3ffdbc5ab1b16779be35")]:
        assert ext_to_bits(exp_mp(x)) == want, (x, ext_to_bits(exp_mp(x)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--driver", required=True)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--count", type=int, default=3000, help="cases per function")
    ap.add_argument("--laplace", type=int, default=150, help="ComputeLaplace cases")
    ap.add_argument("--exp", type=int, default=20000,
                    help="arguments of the exponential, random and from the integrations each")
    ap.add_argument("--emulator", default=None, help="program that runs the driver, for a cross build")
    ap.add_argument("--show", type=int, default=10, help="mismatches shown per function")
    args = ap.parse_args()
    if args.emulator:
        EMULATOR.append(args.emulator)
    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    print("seed %d" % seed)
    rng = random.Random(seed)
    self_check()
    report = Report(args.show)
    steps = [("ScaleByPowerOfTen", lambda: check_scale(args.driver, scale_cases(rng, args.count), report)),
             ("ParseNumber", lambda: check_parse(args.driver, parse_cases(rng, args.count), report)),
             ("FormatFixed", lambda: check_format(args.driver, format_cases(rng, args.count), report)),
             ("DigitsFromPrecision", lambda: check_prec(args.driver, prec_cases(rng, args.count), report)),
             ("Ln", lambda: check_ln(args.driver, ln_cases(rng, args.count // 3), report)),
             ("DigitsFromStepText", lambda: check_step_text(args.driver, step_text_cases(rng, args.count),
                                                            report)),
             ("Exp", lambda: check_exp(args.driver, exp_cases(rng, args.exp), report)),
             ("ComputeLaplace", lambda: check_laplace(args.driver, laplace_cases(rng, args.laplace), report, rng,
                                                      args.exp))]
    for name, step in steps:
        t = time.time()
        step()
        print("%-22s %.1f s" % (name, time.time() - t), flush=True)
    ok = report.print()
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
