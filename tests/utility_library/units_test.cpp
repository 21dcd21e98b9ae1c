/*
 * Checks unit conversion, parameter entry, bounds, multiphase events and the progress flag through
 * CKorUtils, and the loading of unit tables through CUnitsDatabase. A title id is looked up into
 * an sTitleData, which carries the unit name for the unit system in force and is then passed to
 * the conversion calls; the tests therefore look titles up again after switching systems. Internal
 * values are in oilfield units, so oilfield conversion changes nothing and metric conversion
 * applies a factor and, for temperature, a shift. Differences use the factor without the shift.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/utils/CKorUtils.h"
#include "support/utils_fixture.h"

using namespace korva;

TEST(UtilsUnits, ScaledAndShiftedUnits) {
    test::UtilsFixture fx;
    fx.UseTestUnits();
    sTitleData scaled, shifted;
    ASSERT_TRUE(fx.utils->bGetTitleData(test::kUtilsScaledTitle, scaled));
    ASSERT_TRUE(fx.utils->bGetTitleData(test::kUtilsShiftedTitle, shifted));
    EXPECT_EQ(scaled.szUnitName, "sc");
    EXPECT_EQ(shifted.szTitleName, "Shifted test value");
    struct Case {
        const sTitleData* title;
        double internal, user, userDelta;
    };
    // The scaled title has a factor of 2.5 and no shift, so values and differences agree. For the
    // shifted one, 5 as a value gives 2 (5 + 10) = 30, but as a difference 2 * 5 = 10.
    const Case cases[] = {
        {&scaled, 4.0, 10.0, 10.0},
        {&scaled, -2.0, -5.0, -5.0},
        {&shifted, 0.0, 20.0, 0.0},   // u = 2 (x + 10)
        {&shifted, 5.0, 30.0, 10.0},
        {&shifted, -10.0, 0.0, -20.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(fx.utils->fConvertInternalToUserUnit(*c.title, c.internal), c.user);
        EXPECT_DOUBLE_EQ(fx.utils->fConvertUserToInternalUnit(*c.title, c.user), c.internal);
        EXPECT_DOUBLE_EQ(fx.utils->fConvertInternalToUserDelta(*c.title, c.internal), c.userDelta);
        EXPECT_DOUBLE_EQ(fx.utils->fConvertUserToInternalDelta(*c.title, c.userDelta), c.internal);
    }
}

TEST(UtilsUnits, OilfieldIsIdentityAndMetricUsesRealFactors) {
    test::UtilsFixture fx;
    struct Case {
        int id;
        double internal;
        const char* oilfieldUnit;
        const char* metricUnit;
        double metric;
    };
    // Exact definitions: 1 psi = 6.894757293168361 kPa, 1 bbl = 0.158987294928 m3,
    // 1 ft3 = 0.028316846592 m3, 1 acre = 4046.8564224 m2; compound units follow from them.
    const double kPa = 6.894757293168361, m3PerBbl = 0.158987294928, m3PerMscf = 28.316846592;
    // Compound units combine the factors of their parts. Wellbore storage multiplies by the volume
    // factor and divides by the pressure factor: 0.01 bbl/psi is 0.01 * 0.158987 / 6.894757, about
    // 2.306e-4 m3/kPa. A squared rate in the denominator divides by its factor twice.
    const Case cases[] = {
        {39, 1000.0, "psi", "kPa", 1000.0 * kPa},   // pressure
        {7, 10.0, "ft", "m", 3.048},                // length
        {28, 212.0, "degF", "degC", 100.0},         // temperature: 5/9 (F - 32)
        {28, 32.0, "degF", "degC", 0.0},
        {11, 150.0, "md", "md", 150.0},             // permeability stays
        {92, 1.0, "acres", "m2", 4046.8564224},     // area
        {168, 100.0, "bbl", "m3", 100.0 * m3PerBbl},  // volume
        {26, 100.0, "STB/d", "m3/d", 100.0 * m3PerBbl},  // liquid rate
        {27, 2.0, "Mscf/d", "m3/d", 2.0 * m3PerMscf},    // gas rate
        {6, 1e-5, "1/psi", "1/kPa", 1e-5 / kPa},
        {10, 0.01, "bbl/psi", "m3/kPa", 0.01 * m3PerBbl / kPa},  // wellbore storage
        {72, 1e6, "psi2/cp", "kPa2/(mPa.s)", 1e6 * kPa * kPa},  // pseudo-pressure
        {87, 1e-3, "psi/(Mscf/d)2", "kPa/(m3/d)2", 1e-3 * kPa / (m3PerMscf * m3PerMscf)},
        {218, 1e-3, "psi/(STB/d)2", "kPa/(m3/d)2", 1e-3 * kPa / (m3PerBbl * m3PerBbl)},
        {13, -3.5, "", "", -3.5},                   // dimensionless
    };
    for (const auto& c : cases) {
        sTitleData t;
        ASSERT_TRUE(fx.utils->bGetTitleData(c.id, t)) << c.id;
        EXPECT_EQ(t.szUnitName, c.oilfieldUnit) << c.id;
        EXPECT_DOUBLE_EQ(fx.utils->fConvertInternalToUserUnit(t, c.internal), c.internal) << c.id;
        EXPECT_FALSE(t.szTitleName.empty()) << c.id;
    }
    // Switches the same object, so the second loop also shows that titles looked up from now on
    // follow the new system.
    fx.UseMetricUnits();
    for (const auto& c : cases) {
        sTitleData t;
        fx.utils->bGetTitleData(c.id, t);
        EXPECT_EQ(t.szUnitName, c.metricUnit) << c.id;
        const double user = fx.utils->fConvertInternalToUserUnit(t, c.internal);
        // The tolerance is relative, with a floor for results near zero: 32 degF must give 0 degC,
        // where a purely relative tolerance would be 0 and allow no rounding at all. The floor
        // leaves 1e-3 * 1e-13 = 1e-16.
        EXPECT_NEAR(user, c.metric, 1e-13 * std::max(1e-3, std::fabs(c.metric))) << c.id;
        EXPECT_NEAR(fx.utils->fConvertUserToInternalUnit(t, user), c.internal, 1e-9 * std::max(1.0, c.internal));
    }
    // A temperature difference converts by the factor alone.
    sTitleData temp;
    fx.utils->bGetTitleData(28, temp);
    // 9 degF of difference is 9 * 5/9 = 5 degC. Applying the shift as well would give (9 - 32) *
    // 5/9, about -12.8.
    EXPECT_NEAR(fx.utils->fConvertInternalToUserDelta(temp, 9.0), 5.0, 1e-12);

    // The choice is kept in the configuration store.
    CKorUtilsOptions o;
    o.szResourceFolder = test::UtilsSourceResources().string();
    o.szConfigFolder = fx.configFolder.Path().string();
    // A second object on the same configuration folder must start in metric without being told.
    CKorUtils again(o);
    EXPECT_EQ(again.iGetUnitSystem(), 1);
    EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "UnitSystem"), "Metric");
    // A number that stands for no unit system is refused.
    EXPECT_FALSE(fx.utils->bSetUnitSystem(7));
}

TEST(UtilsUnits, UnknownTitlesAreHarmless) {
    test::UtilsFixture fx;
    // Metric, so that the unchanged 12.5 below cannot be put down to oilfield units being the
    // internal ones.
    fx.UseMetricUnits();
    for (int id : {-1, -999, 0x7fffffff, 123456}) {
        sTitleData t;
        // Stale contents show that a failed lookup resets the struct: a caller that ignores the
        // false result then converts by identity, not with the factor of an earlier title.
        t.szTitleName = "stale";
        t.dMultiply = 3.0;
        EXPECT_FALSE(fx.utils->bGetTitleData(id, t));
        EXPECT_EQ(t.szTitleName, "");
        EXPECT_EQ(t.szUnitName, "");
        EXPECT_DOUBLE_EQ(fx.utils->fConvertInternalToUserUnit(t, 12.5), 12.5);
        EXPECT_DOUBLE_EQ(fx.utils->fConvertUserToInternalUnit(t, 12.5), 12.5);
        std::string message;
        // An unknown title has no bounds, so even 1e30 passes.
        EXPECT_TRUE(fx.utils->bValidateTitleValue(id, 1e30, message, 4));
    }
}

TEST(UtilsUnits, DatabaseFilesAreConsistent) {
    CUnitsDatabase db;
    // With no titles loaded, the loop below would check nothing and pass.
    ASSERT_GT(db.LoadFolder(test::UtilsSourceResources() / "units"), 0);
    for (int id : db.TitleIDs()) {
        const auto* t = db.FindTitle(id);
        EXPECT_FALSE(t->name.empty()) << id;
        // A title refers to its quantity by name, so a misspelling on either side shows up here as
        // null.
        EXPECT_NE(db.FindQuantity(t->quantity), nullptr) << "title " << id << " has unknown quantity '" << t->quantity << "'";
        // Equal bounds are allowed; reversed ones would reject every value.
        EXPECT_LE(t->lower, t->upper) << id;
    }
    // Every parameter and result title the engine shows or asks for.
    for (int id : {7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 26, 27, 28, 39, 72, 75, 76, 78, 79,
                   83, 84, 86, 87, 88, 92, 94, 98, 104, 108, 109, 112, 118, 122, 123, 124, 125, 126, 127, 132,
                   133, 134, 141, 142, 143, 144, 145, 146, 147, 159, 161, 168, 169, 171, 175, 186, 204, 218, 220,
                   222, 228, 229, 234})
        EXPECT_TRUE(db.HasTitle(id)) << id;
}

// A factor cell that is no number leaves its quantity out: a decimal comma is no thousands
// grouping, and an unreadable cell is no factor of 1.
TEST(UtilsUnits, FactorsThatAreNoNumberLeaveTheirQuantityOut) {
    CUnitsDatabase db;
    // The result counts the rows kept: "length" and "grouped" out of five. One bad cell is enough,
    // since "shift" is dropped for its shift although its factor is sound. An empty shift cell is
    // no error.
    EXPECT_EQ(db.LoadText("Quantity\tOilfield\tMetric\tMetricMultiply\tMetricShift\n"
                          "length\tft\tm\t0.3048\t\n"
                          "comma\tft\tm\t0,3048\t\n"
                          "word\tft\tm\tabc\t\n"
                          "shift\tdegF\tdegC\t0.5555555555555556\t-32,5\n"
                          "grouped\tbbl\tl\t1,000\t\n"),
              2);
    ASSERT_NE(db.FindQuantity("length"), nullptr);
    EXPECT_DOUBLE_EQ(db.FindQuantity("length")->metricMultiply, 0.3048);
    ASSERT_NE(db.FindQuantity("grouped"), nullptr);
    EXPECT_DOUBLE_EQ(db.FindQuantity("grouped")->metricMultiply, 1000.0);
    for (const char* q : {"comma", "word", "shift"}) EXPECT_EQ(db.FindQuantity(q), nullptr) << q;

    // Bounds are treated more mildly than factors: the unreadable "0,5" leaves the lower bound at
    // 0 and the title stays, while "1,000" is read as 1000.
    EXPECT_EQ(db.LoadText("ID\tName\tQuantity\tLower\tUpper\n1\tThickness\tlength\t0,5\t1,000\n"), 1);
    ASSERT_NE(db.FindTitle(1), nullptr);
    EXPECT_EQ(db.FindTitle(1)->lower, 0.0);
    EXPECT_EQ(db.FindTitle(1)->upper, 1000.0);
}

TEST(UtilsParameterEntry, DisplayAndReadInUserUnits) {
    test::UtilsFixture fx;
    fx.UseTestUnits();
    forms::Control box("txt"), label("lbl");
    fx.utils->DisplayParameterValues(test::kUtilsShiftedTitle, box, label, 1.23456789);
    // 2 * 11.23456789 = 22.46913578, which rounds to the text expected here.
    EXPECT_EQ(box.GetText(), "22.46914");  // 2 (x + 10), seven significant digits
    EXPECT_EQ(label.GetText(), "sh");
    fx.utils->DisplayParameterValues(test::kUtilsScaledTitle, box, label, 4e-7);
    // 4e-7 * 2.5 = 1e-6; small values switch to an exponent of at least two digits.
    EXPECT_EQ(box.GetText(), "1E-06");

    double value = -1.0;
    box.SetText(" 30 ");
    EXPECT_TRUE(fx.utils->ReadParameterValues(test::kUtilsShiftedTitle, box, value));
    // Blanks around the number are ignored, and 30 / 2 - 10 = 5.
    EXPECT_DOUBLE_EQ(value, 5.0);
    box.SetText("1,500");
    EXPECT_TRUE(fx.utils->ReadParameterValues(test::kUtilsShiftedTitle, box, value));
    // "1,500" is valid grouping, read as 1500: 1500 / 2 - 10 = 740.
    EXPECT_DOUBLE_EQ(value, 740.0);
    // A comma that groups no thousands is a decimal comma or a slip, not a separator to drop.
    for (const char* bad : {"", "abc", "1.2.3", "5 psi", "NaN", "Infinity", "12,5", "0,5", "1,2345", "1.5,0"}) {
        // Set again for each text, because a failed read must leave the caller's value untouched.
        value = -1.0;
        box.SetText(bad);
        EXPECT_FALSE(fx.utils->ReadParameterValues(test::kUtilsShiftedTitle, box, value)) << bad;
        EXPECT_DOUBLE_EQ(value, -1.0) << bad;
    }
    // This conversion is more lenient than ReadParameterValues: it drops the comma in "2,5", where
    // an entry box refuses "12,5". Unreadable text gives 0, which a caller cannot tell from a real
    // zero.
    EXPECT_DOUBLE_EQ(fx.utils->fConvertToDouble(" 2.5e1 "), 25.0);
    EXPECT_DOUBLE_EQ(fx.utils->fConvertToDouble("2,5"), 25.0);  // ',' groups digits in the invariant culture
    EXPECT_DOUBLE_EQ(fx.utils->fConvertToDouble("twelve"), 0.0);
}

TEST(UtilsParameterEntry, ValidationAgainstBounds) {
    test::UtilsFixture fx;
    fx.UseTestUnits();
    // Starts non-empty to show that a successful check clears the message.
    std::string message = "stale";
    EXPECT_TRUE(fx.utils->bValidateTitleValue(test::kUtilsScaledTitle, 0.0, message, 4));  // bounds included
    EXPECT_TRUE(fx.utils->bValidateTitleValue(test::kUtilsScaledTitle, 100.0, message, 4));
    EXPECT_TRUE(message.empty());
    EXPECT_FALSE(fx.utils->bValidateTitleValue(test::kUtilsScaledTitle, 100.5, message, 4));
    // The message names the title and gives the bounds in the user's unit.
    EXPECT_NE(message.find("Scaled test value"), std::string::npos) << message;
    // The upper bound of 100 is shown converted: 100 * 2.5 = 250.
    EXPECT_NE(message.find("250"), std::string::npos) << message;
    EXPECT_NE(message.find("sc"), std::string::npos) << message;
    EXPECT_FALSE(fx.utils->bValidateTitleValue(test::kUtilsShiftedTitle, -10.5, message, 4));
    // Every ordered comparison with NaN is false, so testing only for "below lower" or "above
    // upper" would let it through.
    EXPECT_FALSE(fx.utils->bValidateTitleValue(test::kUtilsShiftedTitle, std::nan(""), message, 4));
    EXPECT_NE(message.find("not a valid number"), std::string::npos) << message;  // no number lies in a range

    // 50 lies within the first title's range of 0 to 100; 2000 lies outside the second's. The
    // count passed below decides whether the bad value is reached.
    const double values[] = {50.0, 2000.0};
    const int ids[] = {test::kUtilsScaledTitle, test::kUtilsShiftedTitle};
    EXPECT_TRUE(fx.utils->bScreenValidateType(values, ids, 1));  // only the first is checked
    EXPECT_TRUE(fx.presenter->Messages().empty());
    EXPECT_FALSE(fx.utils->bScreenValidateType(values, ids, 2));
    auto shown = fx.presenter->Messages();
    ASSERT_EQ(shown.size(), 1u);  // the user has been told
    EXPECT_EQ(shown[0].kind, kMsgError);
    EXPECT_NE(shown[0].text.find("Shifted test value"), std::string::npos);
    // With nothing to check, the result is success.
    EXPECT_TRUE(fx.utils->bScreenValidateType(values, ids, 0));
    EXPECT_FALSE(fx.utils->bScreenValidateType(values, ids, 99));  // count beyond the lists: lists' length
}

TEST(UtilsEvents, EachUtilityObjectHasItsOwnMultiphaseEvents) {
    test::UtilsFixture a, b;
    int ownerA = 0, ownerB = 0;
    // A handler is registered under an owner's address and a name. The address serves only as
    // identity, so the value of ownerA is never read.
    a.utils->MultiphaseConversionEvent.Add({&ownerA, "conv"}, [](const void*, int id) { return id == 13 ? 2.0 : 1.0; });
    b.utils->MultiphaseConversionEvent.Add({&ownerB, "conv"}, [](const void*, int) { return 5.0; });
    a.utils->MultiphaseShiftEvent.Add({&ownerA, "shift"}, [](const void*, int) { return 0.75; });
    EXPECT_DOUBLE_EQ(a.utils->dMultiphaseConversionFactor(13), 2.0);
    EXPECT_DOUBLE_EQ(b.utils->dMultiphaseConversionFactor(13), 5.0);
    EXPECT_DOUBLE_EQ(a.utils->dMultiphaseShiftValue(13), 0.75);
    EXPECT_DOUBLE_EQ(b.utils->dMultiphaseShiftValue(13), 0.0);  // nobody answers: no shift
    a.utils->MultiphaseConversionEvent.RemoveOwner(&ownerA);
    // With its handler gone, the factor falls back to 1, which changes nothing when multiplied,
    // just as 0 is the neutral shift.
    EXPECT_DOUBLE_EQ(a.utils->dMultiphaseConversionFactor(13), 1.0);
}

TEST(UtilsProgress, CancelFlagSeenAcrossThreads) {
    test::UtilsFixture fx;
    EXPECT_FALSE(fx.utils->bIsProgressbarClosed());
    std::thread cancel([&] { fx.utils->SetProgressbarClosed(true); });
    // Joining first guarantees that the write has happened before the flag is read.
    cancel.join();
    EXPECT_TRUE(fx.utils->bIsProgressbarClosed());
    fx.utils->SetProgressbarClosed(false);
    EXPECT_FALSE(fx.utils->bIsProgressbarClosed());
}

TEST(UtilsUnits, LookupsFromWorkerThreads) {
    test::UtilsFixture fx;
    // Atomic because all four workers may add to it at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                sTitleData t;
                // The unit of title 92 is "acres" or "m2" depending on whether the switch has
                // happened yet, so only an empty name counts as wrong.
                if (!fx.utils->bGetTitleData(92, t) || t.szUnitName.empty()) ++wrong;
                if (fx.utils->szLoadString("ST_GENERAL_STRING42") != "Configuration") ++wrong;
            }
        });
    // The switch is made while the workers may still be looking titles up, so lookups and a change
    // of system can overlap.
    fx.UseMetricUnits();
    // The workers hold references to fx and wrong, so they must end before the count is read and
    // before either goes out of scope. Destroying a thread that was not joined would end the
    // program.
    for (auto& t : workers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}
