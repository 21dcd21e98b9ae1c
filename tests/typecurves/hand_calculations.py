#!/usr/bin/env python3
"""Hand calculations of the type-curve result cases of the results tests (hand_calculations.inc).

Written from the oilfield formulas, independently of the C++ code: prints the expected results box
(title, value) of each case. Single-precision constants are rounded as a float would hold them."""
import math
import struct


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


PI = f32(3.1415925)
T459F = f32(459.67)

# The fixture layer and well (internal oilfield units).
h, phi, T, Sw, Sg = 50.0, 0.2, 200.0, 0.25, 0.05
ct_o, mu_o, Bo, WC = 1.5e-5, 0.8, 1.2, 0.1
ct_g, cg, mu_g, Bg, Zi = 2.0e-4, 1.8e-4, 0.02, 0.85, 0.92
rw = 0.3
Tp = T + 459.67
TpF = T + T459F


def perm(gas, pseudo, hp, y):
    if gas:
        kh = 141.205 * Bg * mu_g * y if pseudo == 0 else 1421.5 * Tp * y
        k = kh / hp
        return kh, k, k / mu_g
    kh = 141.205 * Bo * mu_o * y
    k = kh / hp
    return kh, k, k / mu_o


def area(gas, k, x):
    mu, ct = (mu_g, ct_g) if gas else (mu_o, ct_o)
    return 0.000263679 * k / (phi * mu * ct * x) / f32(43559.99) * 24.0


def rwe(FCD):
    a, b, c, d = [-0.66886, -0.71716, -0.36615], [0.91614, 0.648553, 0.02629], [0, -0.344738, 0], [0, 0.057101, 0]
    i = 0 if FCD <= 0.4 else (1 if FCD <= 30 else 2)
    u = math.log10(FCD)
    return min(10 ** (a[i] + b[i] * u + c[i] * u * u + d[i] * u ** 3), 0.5)


cases = []


def case(name, res):
    cases.append((name, res))


# 3001 oil, model 1, radial first stage
xm, ym, cv = 0.05, 0.02, 1.0e4
kh, k, M = perm(False, 0, h, ym)
C = 0.000295 * h * M / xm
CD = 0.8936 * C / (phi * ct_o * h * rw * rw)
case('3001 oil model 1', [(11, k), (161, h * k), (10, C), (78, CD), (13, 0.5 * math.log(cv / CD))])

# 3001 oil, model 11, first stage radial: perforated height 20, title 127
hp = 20.0
kh, k, M = perm(False, 0, hp, ym)
C = 0.000295 * hp * M / xm
CD = 0.8936 * C / (phi * ct_o * hp * rw * rw)
case('3001 oil model 11', [(127, k), (161, hp * k), (10, C), (78, CD), (13, 0.5 * math.log(cv / CD))])

# 3002 gas, model 11 (pseudo-pressure): the layer thickness and title 11
kh, k, M = perm(True, 2, h, ym)
C = 0.000295 * kh / (mu_g * xm)
CD = 0.8936 * C / (h * phi * ct_g * rw * rw)
case('3002 gas model 11 pseudo 2', [(11, k), (10, C), (78, CD), (79, C / cg), (161, k * h), (13, 0.5 * math.log(cv / CD))])

# 3002 gas, model 1, pressure
kh, k, M = perm(True, 0, h, ym)
C = 0.000295 * kh / (mu_g * xm)
CD = 0.8936 * C / (h * phi * ct_g * rw * rw)
case('3002 gas model 1 pseudo 0', [(11, k), (10, C), (78, CD), (79, C / cg), (161, k * h), (13, 0.5 * math.log(cv / CD))])

# 3019 oil / 3020 gas pseudo 1; cv 100, cv2 10
cv, cv2 = 100.0, 10.0
kh, k, M = perm(False, 0, h, ym)
C = f32(0.000295) * h * M / xm
CD = f32(0.8936) * C / (phi * ct_o * h * rw * rw)
case('3019 oil', [(11, k), (10, C), (78, CD), (13, 0.5 * math.log(cv2 / CD)), (16, cv2 / cv), (161, k * h)])
kh, k, M = perm(True, 1, h, ym)
C = 0.000295 * kh / (mu_g * xm)
CD = 0.8936 * C / (h * phi * ct_g * rw * rw)
case('3020 gas pseudo 1', [(11, k), (10, C), (78, CD), (79, C / cg), (13, 0.5 * math.log(cv2 / CD)), (16, cv2 / cv),
                           (161, k * h)])

# 3021 oil with the layer's Darcy skin 2.0; cv 1e-6
cv = 1.0e-6
kh, k, M = perm(False, 0, h, ym)
C = 0.000295 * h * M / xm
CD = 0.8936 * C / (phi * ct_o * h * rw * rw)
case('3021 oil', [(11, k), (10, C), (78, CD), (17, cv / math.exp(-2 * 2.0)), (161, k * h)])

# 3009 oil, 3013 oil block type 2, 3030 gas pseudo 2; cv 0.05
cv = 0.05
kh, k, M = perm(False, 0, h, ym)
lam = 4 * phi * ct_o * rw * rw * xm / (0.000263679 * M)
case('3009 oil', [(11, k), (17, lam), (16, cv), (161, k * h)])
case('3013 oil block 2', [(11, k), (17, lam * 7.2), (16, cv), (161, k * h)])
kh, k, M = perm(True, 2, h, ym)
lam = 4 * phi * ct_g * rw * rw * xm / (0.000263679 * M)
case('3030 gas pseudo 2', [(11, k), (17, lam), (21, cv), (161, k * h)])

# 3040 oil; cv 4
cv = 4.0
kh, k, M = perm(False, 0, h, ym)
case('3040 oil', [(11, k), (126, math.sqrt(0.000263679 * M / (xm * ct_o * phi))), (124, cv), (161, k * h)])

# 3038 oil, 3039 gas pseudo 2; cv 0.4
cv = 0.4
kh, k, M = perm(False, 0, h, ym)
case('3038 oil', [(11, k), (12, h * h * xm * ct_o * phi * mu_o / 0.000263679), (123, cv * h), (161, k * h)])
kh, k, M = perm(True, 2, h, ym)
case('3039 gas pseudo 2', [(11, k), (12, h * h * xm * ct_g * phi * mu_g / 0.000263679), (123, cv * h), (161, k * h)])

# 3031 oil with an observation well at 400 ft
kh, k, M = perm(False, 0, h, ym)
case('3031 oil', [(11, k), (108, 0.000263679 * M / (xm * 400.0 ** 2)), (161, k * h)])

# 3033 oil, well storage 0.01, multiphase pseudo-pressure off; cv 1e3
cv = 1.0e3
Cs = 0.01
k = xm * mu_o * Cs / (0.000295 * h)
CD = 0.8936 * Cs / (phi * ct_o * h * rw * rw)
case('3033 oil', [(11, k), (13, 0.5 * math.log(cv / CD)), (161, k * h)])

# ---- fractures (Part of the fracture file)
xm, ym = 0.05, 0.02
for name, gas, pseudo, div in [('3003 oil', False, 0, 2.0), ('3008 gas pseudo 2', True, 2, 2.718)]:
    cv = 0.01
    kh, k, M = perm(gas, pseudo, h, ym)
    ct = ct_g if gas else ct_o
    xf = math.sqrt(0.000263679 * M / (xm * ct * phi))
    Sp = math.log(rw / (xf / div)) + 0.5  # layer fracture skin 0.5
    C = cv * phi * ct * h * xf * xf / 0.8936
    case(name, [(11, k), (22, xf), (83, Sp), (86, cv), (10, C), (161, k * h)])

# 3005 oil, FCD 10: skin ln(rw/rw') + fracture skin
cv = 10.0
kh, k, M = perm(False, 0, h, ym)
xf = math.sqrt(0.000263679 * M / (xm * ct_o * phi))
r = rwe(cv) * xf
case('3005 oil', [(11, k), (22, xf), (24, cv), (84, cv * k * xf), (83, math.log(rw / r) + 0.5), (161, k * h)])

# 3015 oil, 3016 gas pressure (the gas permeability rule) and pseudo-pressure; FCD 5
cv = 5.0
for name, gas, pseudo in [('3015 oil', False, 0), ('3016 gas pseudo 0', True, 0), ('3016 gas pseudo 2', True, 2)]:
    if gas:
        khg = 141.205 * Bg * mu_g * ym if pseudo == 0 else 1421.5 * TpF * ym
        k = khg / (h * cv)
        mu, ct = mu_g, ct_g
    else:
        k = 141.205 * mu_o * Bo * ym / (h * cv)
        mu, ct = mu_o, ct_o
    xf = math.sqrt(0.000263679 * k * cv * cv / (phi * mu * ct * xm))
    r = rwe(cv) * xf
    case(name, [(11, k), (22, xf), (24, cv), (84, cv * k * xf), (83, math.log(rw / r)), (161, k * h)])

# 3017 oil and 3018 gas on pressure and pseudo-pressure, layer half-length 150 and permeability
# 40; cv 0.3. On pressure the gas permeability rule's 141.205 Bg mu_g stands for 1421.5 T'.
cv = 0.3
xf, k = 150.0, 40.0
for name, gas, pseudo in [('3017 oil', False, 0), ('3018 gas pseudo 0', True, 0), ('3018 gas pseudo 2', True, 2)]:
    ct = ct_g if gas else ct_o
    if gas:
        Q = 141.205 * Bg * mu_g * ym if pseudo == 0 else 1421.5 * TpF * ym
        Cu = 2 * PI * 0.000263679 * Q / (xm * mu_g)
        Cg = 0.000295 * k * h / (mu_g * ct * xm)
        CDf = 0.8936 * Cg / (phi * h * xf * xf)
    else:
        Cu = 2 * PI * 141.205 * 0.000263679 * Bo * ym / xm
        CDf = 0.8936 * Cu / (phi * ct * h * xf * xf) / 5.615
        Q = 141.205 * Bo * mu_o * ym
    W = f32(0.4) * math.sqrt(Cu * Q ** 3 / (phi * ct * k)) / h ** 2
    Sf = (k * Cu ** 2 / (phi ** 2 * h ** 2 * ct ** 2 * W)) ** 0.3333333 * f32(0.2937) * cv / xf
    case(name, [(10, Cu / f32(5.615)), (86, CDf), (204, W), (23, Sf), (161, k * h)])

# Horizontal wells: Lw 1000, cv 0.2 (3023/3024) and 0.3 (3025)
Lw = 1000.0
cv = 0.2
kv = phi * ct_o * mu_o * h * h * xm / 0.000263679
k = (141.205 * Bo * mu_o * ym / (Lw * math.sqrt(kv))) ** 2
case('3023 oil', [(12, kv), (11, k), (14, cv), (161, k * h)])
kv = phi * mu_g * ct_g * h * h * xm / 0.000263679
k = (141.205 * Bg * mu_g * ym / (Lw * math.sqrt(kv))) ** 2
case('3024 gas pseudo 0', [(12, kv), (11, k), (14, cv), (161, k * h)])
cv = 0.3
kv = phi * ct_o * mu_o * h * h * xm / 0.000263679
A = 141.205 * Bo * mu_o * ym / math.sqrt(kv)
D = cv * h / math.sqrt(kv)
k = A / D
case('3025 oil', [(12, kv), (11, k), (15, A / math.sqrt(k)), (14, 0.5), (161, k * h)])

# 3027 oil and 3028 gas (pseudo 2), Lw 1000, layer permeability 10; cv 1e3
cv = 1.0e3
for name, gas in [('3027 oil', False), ('3028 gas pseudo 2', True)]:
    kh, k, M = perm(gas, 2, h, ym)
    kp = k * h / Lw
    if gas:  # doubles on gas, as in 3002
        C = 0.000295 * kp * Lw / (mu_g * xm)
        CD = 0.8936 * C / (Lw * phi * ct_g * rw * rw)
    else:
        C = f32(0.000295) * Lw * (M * h / Lw) / xm
        CD = f32(0.8936) * C / (phi * ct_o * Lw * rw * rw)
    S = 0.5 * math.log(cv / CD)
    r = kp / 10.0
    S += math.log((r + 1) / (2 * math.sqrt(r)))
    res = [(88, kp), (10, C), (78, CD)]
    if gas:
        res.append((79, C / cg))
    res += [(161, kp * h), (13, S)]
    case(name, res)

# ---- boundaries, compartments and production-data curves
xm, ym = 0.05, 0.02
kh, k, M = perm(False, 0, h, ym)
case('3011 oil', [(11, k), (161, k * h), (109, math.sqrt(0.000263679 * M / (phi * ct_o * xm)))])
kh, k, M = perm(True, 2, h, ym)
case('3012 gas pseudo 2', [(11, k), (161, k * h), (109, math.sqrt(0.000263679 * M / (phi * ct_g * xm)))])
# radial composite: mobility ratio 2, storativity ratio 0.5
kh, k, M = perm(False, 0, h, ym)
d = math.sqrt(0.000263679 * M / (phi * ct_o * xm) / 0.5)
case('3011 oil model 9', [(11, (M / 2.0) * mu_o), (161, (M / 2.0) * mu_o * h), (109, d)])

cv = 0.25
Te = Bo * ym
V1 = Te / (24 * ct_o * xm)
case('3042 oil', [(171, Te), (168, V1), (169, V1 / cv)])
Te = 10068.0 * TpF * ym / (mu_g * 1000.0)
V1 = Te / (24 * ct_g * xm)
case('3043 gas pseudo 2', [(171, Te), (168, V1), (169, V1 / cv)])
Te = Bg * ym
V1 = Te / (24 * ct_g * xm)
case('3043 gas pseudo 0', [(171, Te), (168, V1), (169, V1 / cv)])
V1 = ym * Bo / (24 * ct_o)
case('3044 oil', [(171, 24 * V1 * ct_o * xm), (168, V1), (169, V1 / cv)])
V1 = 2.3551 * ym * TpF / (5.615 * ct_g * mu_g)
case('3045 gas pseudo 2', [(171, 24 * V1 * ct_g * xm), (168, V1), (169, V1 / cv)])

# production-data curves: xm 0.002, ym 0.05
xm, ym = 0.002, 0.05
cv, cv2 = 20.0, 3.0
for name, gas in [('3046 oil', False), ('3046 gas pseudo 2', True)]:
    kh, k, M = perm(gas, 2, h, 1.0 / ym)
    if gas:
        kh /= 1.0e6
        k /= 1.0e6
    A = area(gas, k, xm)
    N = A * h * phi * 43560 * (1 - Sw) / Bg if gas else A * h * phi * 43560 / 5.614583 * (1 - Sg - Sw) / Bo
    re = math.sqrt(A * 43560 / PI)
    case(name, [(11, k), (161, kh), (13, math.log(rw / (re / cv))), (92, A), (220 if gas else 222, N)])
for name, id_ in [('3049 oil', 3049), ('3051 oil', 3051)]:
    kh, k, M = perm(False, 0, h, 1.0 / ym)
    A = area(False, k, xm)
    N = A * h * phi * 43560 / 5.614583 * (1 - Sg - Sw) / Bo
    xf = 0.5 * math.sqrt(A * 43560) / cv
    res = [(11, k), (161, kh), (22, xf), (83, -math.log((xf / 2) / rw)), (92, A), (222, N)]
    if id_ == 3051:
        res += [(24, cv2), (84, cv2 * k * xf)]
    case(name, res)

# 3047 and 3050: pore volume 2e6 ft3, J 1.5, gas drainage area 80 acres
Vp, J = 2.0e6, 1.5
for name, gas in [('3047 oil', False), ('3047 gas', True)]:
    Ap = Vp / (h * phi)
    re = math.sqrt(Ap / PI)
    S = -math.log((re / cv) / rw)
    term = math.log(re / rw) - 0.75 + S
    k = 1422.0 * J * Tp * term / (h * 1000.0) if gas else 141.205 * J * Bo * mu_o * term / h
    N = Ap * h * phi * (1 - Sw) / Bg if gas else Ap * h * phi * (1 - Sg - Sw) / (Bo * 5.6145)
    case(name, [(11, k), (161, k * h), (13, S), (92, Ap / 43560), (220 if gas else 222, N)])
for name, gas in [('3050 oil', False), ('3050 gas', True)]:
    Ap = 43560 * 80.0 if gas else Vp / (h * phi)
    xf = math.sqrt(Ap / 4) / cv
    Sp = -math.log((xf / 2) / rw)
    re = math.sqrt(Ap / PI)
    term = math.log(re / rw) - 0.75 + Sp
    k = 1422.0 * J * Tp * term / (h * 1000.0) if gas else 141.205 * J * Bo * mu_o * term / h
    N = Ap * h * phi * (1 - Sw) / Bg if gas else Ap * h * phi * (1 - Sg - Sw) / (Bo * 5.6145)
    case(name, [(11, k), (161, k * h), (22, xf), (83, Sp), (92, Ap / 43560), (220 if gas else 222, N)])

# ---- McKinley: xm 0.1, ym 2.0, cv 2600 then 5000; layer permeability 20; |q0| 500, p0 3000,
# p* 3500; the selected point's log-log x 0.5
xm, ym, q0, p0, pstar, kl, x = 0.1, 2.0, 500.0, 3000.0, 3500.0, 20.0, 0.5
C = ym * xm * Bo / 5.6146
CD = f32(0.8936) * C / (phi * ct_o * h * rw * rw)
Tn = 2600.0 * 5.6146 * C
khn = Tn * mu_o
kn = khn / h
Pd = 10 ** (x + math.log10(xm)) * q0 * Bo / (5.6146 * C)
dps = (1 - kn / kl) * Pd
E = ((pstar - p0) - dps) / (pstar - p0)
S = dps * kl * h / (141.205 * q0 * Bo * mu_o)
first = [(10, C), (78, CD), (132, kn), (134, Tn), (133, khn), (141, kl), (143, kl * h / mu_o), (142, kl * h),
         (104, dps), (118, E), (98, pstar), (13, S)]
case('3034 oil', first)
Tf = 5000.0 * 5.6146 * C
khf = Tf * mu_o
kf = khf / h
dps2 = (1 - kn / kf) * Pd
E2 = ((pstar - p0) - dps2) / (pstar - p0)
S2 = dps2 * khf / (141.205 * q0 * Bo * mu_o)
second = dict(first)
second.update({141: kf, 143: Tf, 142: khf, 104: dps2, 118: E2, 98: pstar, 13: S2})
case('3034 then 3035 oil', [(t, second[t]) for t, _ in first] + [(161, kf * h)])

print('// Generated by hand_calculations.py (python3 hand_calculations.py > hand_calculations.inc).')
for name, res in cases:
    body = ', '.join('{%d, %.17g}' % (t, v) for t, v in res)
    print('{"%s", {%s}},' % (name, body))
