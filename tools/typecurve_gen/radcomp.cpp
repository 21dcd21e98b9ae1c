// Radial composite reservoir (family "RADCOMP", model 17, derivative curves shown).
//
// The results read kh (of the inner zone) from the pressure match and the front radius
// rf = sqrt(0.000263679 (k/mu) / (xm phi ct)) from the time match, the mobility ratio
// M = (k/mu)1 / (k/mu)2 from the curve: x = tD / rfD^2 with tD and pD of the inner zone.
// Solution: line-source well at the centre of a circular inner zone, an infinite outer zone of
// other mobility and storativity (Satman, Eggenschwiler and Ramey, SPE 8909, 1980), in the limit
// rfD >> 1 where it depends on x, M and the storativity ratio F = (phi ct)1 / (phi ct)2 alone.
// With z the Laplace variable of x, u1 = sqrt z, u2 = sqrt(z M / F) and
//   g = (u2 / M) K1(u2) / K0(u2),
//   a = (u1 K1(u1) - g K0(u1)) / (u1 I1(u1) + g I0(u1)),
// the wellbore pressure is pD(z) = [ln(2 rfD) - euler - 0.5 ln z + a] / z, hence
//   L{x dpD/dx} = 1/(2z) - da/dz.
// The derivative goes from the inner plateau 0.5 to the outer plateau 0.5 M; it does not depend
// on rfD. The Pd curves are given for the reference rfD = 1000.
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

namespace {

// I0 and I1 by their power series; used for |u| <= kSeriesLimit, Re u > 0 (|arg u| < pi/4, where
// the cancellation of the series costs at most a factor exp(0.3 |u|) of precision).
constexpr double kSeriesLimit = 25.0;

template <class T>
void BesselI01Series(T u, T& i0, T& i1) {
    const T q = u * u / 4.0;
    T t0 = T(1.0), t1 = u / 2.0;
    i0 = t0;
    i1 = t1;
    for (int k = 1; k < 200; ++k) {
        t0 *= q / (double(k) * double(k));
        t1 *= q / (double(k) * double(k + 1));
        i0 += t0;
        i1 += t1;
        if (std::abs(t0) < 1e-17 * std::abs(i0) && std::abs(t1) < 1e-17 * std::abs(i1)) break;
    }
}

// a(z) and da/dz of the composite solution.
template <class T>
void CompositeA(T z, double m, double f, T& a, T& da) {
    const T u1 = std::sqrt(z);
    if (std::abs(u1) > kSeriesLimit) {
        // a falls as exp(-2 u1): below 1e-20 of the other terms here.
        a = T(0.0);
        da = T(0.0);
        return;
    }
    const T u2 = u1 * std::sqrt(m / f);
    T k0, k1, c0, c1, i0, i1;
    BesselK01Scaled(u1, k0, k1);
    const T e = std::exp(-u1);
    k0 *= e;
    k1 *= e;
    BesselK01Scaled(u2, c0, c1);
    const T r2 = c1 / c0;
    BesselI01Series(u1, i0, i1);
    const T g = u2 / m * r2;
    const T num = u1 * k1 - g * k0;
    const T den = u1 * i1 + g * i0;
    a = num / den;
    // d/du (u K1) = -u K0, d/du K0 = -K1, d/du (u I1) = u I0, d/du I0 = I1,
    // d/dv (v K1/K0) = v (K1^2/K0^2 - 1); du/dz = u / (2z).
    const T du1 = u1 / (2.0 * z);
    const T dg = u2 * (r2 * r2 - 1.0) * (u2 / (2.0 * z)) / m;
    const T dnum = (-u1 * k0 + g * k1) * du1 - dg * k0;
    const T dden = (u1 * i0 + g * i1) * du1 + dg * i0;
    da = (dnum * den - num * dden) / (den * den);
}

}  // namespace

CurvePoint RadialComposite(double x, double m, double f, double rfd, Inversion method) {
    const double c = std::log(2.0 * rfd) - kEuler;
    auto dA = [&](auto z) { decltype(z) a, da; CompositeA(z, m, f, a, da); return 0.5 / z - da; };
    if (method == Inversion::Stehfest) {
        // The closed part of pD inverted exactly, the rest numerically.
        auto pdA = [&](double z) { double a, da; CompositeA(z, m, f, a, da); return a / z; };
        return {c + 0.5 * (std::log(x) + kEuler) + InvertStehfest(pdA, x), InvertStehfest(dA, x)};
    }
    // de Hoog's continued fraction needs the whole transform (a vanishes at most of its nodes).
    auto pd = [&](cplx z) { cplx a, da; CompositeA(z, m, f, a, da); return (c - 0.5 * std::log(z) + a) / z; };
    return {InvertDeHoog(pd, x), InvertDeHoog([&](cplx z) { return dA(z); }, x)};
}

void RadialCompositeBesselI01(double u, double& i0, double& i1) { BesselI01Series(u, i0, i1); }

std::vector<double> RadialCompositeMobilityRatios() {
    return {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
}

std::vector<double> RadialCompositeStorativityRatios() { return {0.1, 1, 10}; }

FamilySpec RadialCompositeFamily() {
    FamilySpec f;
    f.familyIndex = 13;
    f.stem = "RADCOMP";
    f.ext = ".tcd";
    f.modelCode = 17;
    f.axisFlag = 0;
    f.labelNames = "M,F";
    f.labelPreferences = "1,1";
    const std::vector<double> ms = RadialCompositeMobilityRatios();
    const std::vector<double> fs = RadialCompositeStorativityRatios();
    std::vector<std::pair<double, double>> curves;
    for (double fv : fs)
        for (double mv : ms) curves.emplace_back(mv, fv);
    for (const auto& [mv, fv] : curves) f.labels.push_back(FormatValue(mv) + "," + FormatValue(fv));
    f.xSpans = {{-3.0, 6.0, 80}};
    f.evaluate = [curves](std::size_t c, double x) {
        return RadialComposite(x, curves[c].first, curves[c].second, kRadialCompositeReferenceRfD, Inversion::DeHoog);
    };
    return f;
}

}  // namespace korva::tcgen
