// The well, rock and fluid of the synthetic tests, in oilfield units.
#pragma once

namespace korva::test {

struct OilfieldWell {
    double k = 50.0;     // md
    double h = 30.0;     // ft
    double phi = 0.2;
    double mu = 1.0;     // cp
    double ct = 1.0e-5;  // 1/psi
    double rw = 0.3;     // ft
    double B = 1.2;      // RB/STB

    // Dimensionless time of a vertical well at t hours.
    double tD(double t) const { return 0.0002637 * k * t / (phi * mu * ct * rw * rw); }
};

}  // namespace korva::test
