// Numerical Laplace inversion and the special functions the type-curve solutions need.
//
// Two independent inversions: Gaver-Stehfest on the real axis and de Hoog's accelerated Fourier
// series on a vertical contour in the complex plane. The modified Bessel functions K0 and K1 come
// in a real form (the standard library) and a complex form of our own (power series near the
// origin, Steed's continued fraction beyond), both scaled by exp(z) so that ratios of them stay
// finite at large arguments.
#pragma once

#include <complex>
#include <functional>
#include <vector>

namespace korva::tcgen {

using cplx = std::complex<double>;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kEuler = 0.57721566490153286061;

// exp(z)·K0(z) and exp(z)·K1(z), Re z > 0.
void BesselK01Scaled(double z, double& k0, double& k1);
void BesselK01Scaled(cplx z, cplx& k0, cplx& k1);

// K0(z), z > 0, by the same series and continued fraction (cheaper than the standard library's).
double BesselK0(double z);

// Ki(z) = integral of K0 from 0 to z (Re z > 0); Ki(inf) = pi/2.
double IntegralK0(double z);
cplx IntegralK0(cplx z);

// E1(x), x > 0.
double ExpIntE1(double x);

// Gaver-Stehfest inversion with n terms (even), real Laplace variable.
double InvertStehfest(const std::function<double(double)>& F, double t, int n = 14);
// The same in two steps, for transforms that are cheaper to evaluate many at once.
std::vector<double> StehfestNodes(double t, int n = 14);
double StehfestFromSamples(const std::vector<double>& values, double t, int n = 14);

// de Hoog, Knight and Stokes inversion with 2m + 1 terms on the contour Re s = gamma.
double InvertDeHoog(const std::function<cplx(cplx)>& F, double t, int m = 20);
std::vector<cplx> DeHoogNodes(double t, int m = 20);
double DeHoogFromSamples(const std::vector<cplx>& values, double t, int m = 20);

}  // namespace korva::tcgen
