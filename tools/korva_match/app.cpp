#include "korva_match/app.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>

#include "korva_match/analysis.h"
#include "korva_match/checks.h"
#include "korva_match/cleanup.h"
#include "korva_match/input.h"
#include "korva_match/output.h"
#include "korva_match/report.h"
#include "support/net_format.h"

namespace korva::match {

namespace {

// A private configuration folder for the run under $TMPDIR (else /tmp), removed at the end (and
// when a signal stops the program): a batch run neither reads nor changes the user's desktop
// settings.
class ScratchConfig {
public:
    ScratchConfig() {
        const char* env = std::getenv("TMPDIR");
        const std::string base = env && *env ? env : "/tmp";
        const std::string where = env && *env ? "TMPDIR" : "/tmp";
        std::error_code ec;
        if (!std::filesystem::is_directory(base, ec))
            throw InputError(where, 0, 0, "'" + base + "' is not a folder; korva-match keeps its scratch configuration there");
        path_ = CreateRegisteredFolder((std::filesystem::path(base) / "korva-match-XXXXXX").string());
        if (path_.empty())
            throw InputError(where, 0, 0, "no scratch folder can be made in '" + base + "': " + std::strerror(errno));
    }
    ~ScratchConfig() {
        if (!path_.empty()) RemoveRegistered(path_);
    }
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct Options {
    std::string data, ini, rates, units = "oilfield", timeZero;
    ColumnChoice columns;
    std::string wellName;
    std::optional<double> rw, h, phi, B, mu, ct, pi;
    int period = 0;
    std::string timeFunction = "agarwal";
    double smoothing = 0.1;
    std::string csv, png;
    bool json = false, listModels = false, listCurves = false, version = false, wholeFamily = false;
    MatchRequest match;
    std::string reference;
};

const char* kDescription =
    "Matches a measured well test on the type-curve plot of the korva engine.\n\n"
    "DATA is a CSV file of the measured test: a time column (hours since the start of the first\n"
    "rate period, or date-times such as 2024-03-01 06:30:00), a pressure column (bottom-hole\n"
    "pressure) and, unless --rates or the INI file gives the rate history, a rate column whose\n"
    "value on a row is the rate that flowed over the interval ending at that row (the interval\n"
    "before the first row starts at t = 0; 0 during a shut-in). Date-times do not say when the\n"
    "first rate began: give it with --time-zero, unless the first row's rate is 0 or a rate\n"
    "history in date-times starts it. Lines starting with '#' are comments. Columns are found\n"
    "by their header names (time..., pressure..., rate...) or chosen with --time-column etc. by\n"
    "name or position (1 = first).\n\n"
    "Values are in the unit system of --units: oilfield (psi, STB/d, ft, cp, 1/psi) or metric\n"
    "(kPa, m3/d, m, mPa.s, 1/kPa); times are in hours in both. A unit in a column's header\n"
    "(Time (h), Pressure [kPa], rate_stbd) is read in place of --units. An empty pressure cell\n"
    "leaves that row's pressure out (with a warning); NaN, NULL, -999.25 and the like are errors.\n\n"
    "Well, layer and fluid data come from an INI file (--ini) and the options below, which win:\n"
    "  [well]   name = ..., rw = wellbore radius\n"
    "  [layer]  h = net thickness, phi = porosity (fraction), pi = initial pressure\n"
    "  [fluid]  B = formation volume factor, mu = viscosity, ct = total compressibility\n"
    "  [rates]  step1 = time, rate   step2 = time, rate ...  (the rate from that time on)\n"
    "A match needs all six values; each must lie in its physical range. Unknown sections and\n"
    "names are errors.\n\n"
    "Outputs replace only a regular file (or take a new name) in a folder that exists, never an\n"
    "input, and are written only when the whole run succeeds.\n\n"
    "Exit codes: 0 done, 1 the engine refused the analysis (its message is printed),\n"
    "2 bad command line or input (file, line and column, or the option, are printed).";

int BadInput(std::ostream& err, const std::string& what) {
    err << "korva-match: " << what << '\n';
    return kExitBadInput;
}

}  // namespace

int RunKorvaMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Report* reportOut) {
    Options o;
    CLI::App app(kDescription, "korva-match");
    app.get_formatter()->column_width(34);
    app.add_option("DATA", o.data, "measured test (CSV)");
    app.add_option("--ini", o.ini, "well, layer, fluid and rate data (INI)");
    app.add_option("--rates", o.rates, "rate history CSV: time, rate from that time on");
    app.add_option("--units", o.units, "unit system of every input and output value")
        ->check(CLI::IsMember({"oilfield", "metric"}, CLI::ignore_case))
        ->capture_default_str();
    app.add_option("--time-column", o.columns.time, "time column: header name or position");
    app.add_option("--pressure-column", o.columns.pressure, "pressure column: header name or position");
    app.add_option("--rate-column", o.columns.rate, "rate column: header name or position");
    app.add_option("--time-zero", o.timeZero,
                   "date-time of t = 0, the start of the first rate period, when times are date-times");
    app.add_option("--well-name", o.wellName, "well name for the title");
    app.add_option("--rw", o.rw, "wellbore radius");
    app.add_option("--h", o.h, "net formation thickness");
    app.add_option("--phi", o.phi, "porosity, fraction");
    app.add_option("--B", o.B, "oil formation volume factor, RB/STB");
    app.add_option("--mu", o.mu, "oil viscosity");
    app.add_option("--ct", o.ct, "total compressibility");
    app.add_option("--initial-pressure", o.pi,
                   "pressure at t = 0, for a drawdown from rest whose data have no row there");
    app.add_option("--period", o.period, "test period to analyse, 1 = first (default: the last build-up)");
    app.add_option("--time-function", o.timeFunction, "time of the log-log and type-curve plots")
        ->check(CLI::IsMember({"agarwal", "superposition", "elapsed"}, CLI::ignore_case))
        ->capture_default_str();
    app.add_option("--smoothing", o.smoothing, "derivative smoothing distance L (ln time)")->capture_default_str();
    AddMatchOptions(app, o.match);
    app.add_option("--png", o.png, "write the plot as PNG to this file");
    app.add_flag("--all-curves", o.wholeFamily,
                 "draw every curve of the family in the PNG (default: the matched curve and two on each side)");
    app.add_option("--loglog-csv", o.csv, "write the log-log table (time, pressure change, derivative) as CSV");
    app.add_flag("--json", o.json, "print the results as JSON");
    app.add_flag("--list-models", o.listModels, "list the models, methods and stages that can be matched");
    app.add_flag("--list-curves", o.listCurves, "list the curves (label values) of the family of --model, --method, --stage");
    app.add_flag("--version", o.version, "print the program's version");
    app.add_option("--reference", o.reference,
                   "published answer printed beside the results, e.g. \"k=21.5 C=0.077 S=-3.5\" (user units)");

    std::vector<std::string> rev(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
    try {
        app.parse(rev);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        return BadInput(err, e.what());
    }

    if (o.version) {
        out << "korva-match " << ProgramVersion() << '\n';
        return kExitOk;
    }

    // A bad command line, input or environment: the message, and with --json the same as JSON.
    auto bad = [&](const std::string& what) {
        if (o.json) PrintJsonFailure(out, "input", what);
        return BadInput(err, what);
    };
    try {
        ScratchConfig config;
        CKorUtilsOptions uo;
        uo.szConfigFolder = config.Path();
        auto utils = std::make_shared<CKorUtils>(uo);
        AddFluidTitles(*utils);
        const int system = CLI::detail::to_lower(o.units) == "metric" ? 1 : 0;
        utils->bSetUnitSystem(system);
        const UserUnits units(*utils, system);

        Analysis analysis(utils);
        analysis.Engine().szPageBasePath = config.Path();  // paging files go with the scratch folder
        if (o.listModels) return ListModels(analysis, out, o.json);
        if (o.listCurves) return ListCurves(analysis, o.match, out, o.json);
        if (o.data.empty()) return bad("DATA (the measured test CSV) is required; see --help");

        // The request first: the model, the match point and the options' ranges.
        if (auto problem = CheckMatchRequest(o.match)) return bad(*problem);
        // (the production-data curves take the model of their kind)
        if (o.match.Requested() && o.match.productionData.empty()) CheckedModel(analysis.Engine(), o.match);
        // 0: no smoothing, the derivative from the neighbouring points.
        if (!(o.smoothing >= 0.0 && std::isfinite(o.smoothing)))
            return bad("--smoothing must be a finite distance of 0 or more (ln time)");
        if (o.period < 0) return bad("--period must be 1 or more");
        const auto reference = ParseReference(o.reference);
        if (!reference) return bad("--reference '" + o.reference + "' is not a list of name=value");
        std::optional<double> zero;
        if (!o.timeZero.empty()) {
            zero = ParseDateTime(o.timeZero);
            if (!zero) return bad("--time-zero '" + o.timeZero + "' is not a date-time");
        }

        // The files: inputs are regular files; an output replaces only a regular file, never an
        // input or the other output, in a folder that exists.
        const std::vector<NamedPath> inputs{{"DATA", o.data}, {"--ini", o.ini}, {"--rates", o.rates}};
        for (const NamedPath& in : inputs)
            if (!in.path.empty()) CheckInputFile(in.path);
        for (const auto& [output, other] : {std::pair{NamedPath{"--loglog-csv", o.csv}, NamedPath{"--png", o.png}},
                                            std::pair{NamedPath{"--png", o.png}, NamedPath{"--loglog-csv", o.csv}}}) {
            if (output.path.empty()) continue;
            std::vector<NamedPath> others = inputs;
            others.push_back(other);
            if (auto problem = OutputProblem(output, others)) return bad(*problem);
        }

        // Inputs: the INI file, then the options over it; the rate history from --rates, else the
        // INI file, else the rate column.
        AnalysisSetup setup;
        if (!o.ini.empty()) {
            IniInput ini = ReadIniFile(o.ini, units);
            setup.well = ini.well;
            setup.rates = ini.rates;
        }
        for (const auto& [value, title, name, into] :
             {std::tuple{o.rw, kTitleWellRadius, "--rw", &setup.well.rw}, std::tuple{o.h, kTitleThickness, "--h", &setup.well.h},
              std::tuple{o.phi, kTitlePorosity, "--phi", &setup.well.phi}, std::tuple{o.B, kTitleOilFVF, "--B", &setup.well.B},
              std::tuple{o.mu, kTitleOilViscosity, "--mu", &setup.well.mu},
              std::tuple{o.ct, kTitleCompressibility, "--ct", &setup.well.ct},
              std::tuple{o.pi, kTitlePressure, "--initial-pressure", &setup.well.pi}}) {
            if (!value) continue;
            if (auto problem = CheckedWellValue(units, title, *value, *into))
                return bad(std::string(name) + " " + FormatG(*value, 7) + ": " + *problem);
        }
        if (!o.wellName.empty()) setup.well.szWellName = o.wellName;
        setup.test = ReadMeasuredTest(o.data, o.columns, units, zero);
        for (const std::string& w : setup.test.warnings) err << "korva-match: warning: " << w << '\n';
        const std::optional<double> origin = zero ? zero : setup.test.startDate;
        bool stepsDated = false;
        if (!o.rates.empty()) setup.rates = ReadRateHistory(o.rates, units, origin, &stepsDated);
        if (setup.rates.empty() && !setup.test.bHasRate)
            return bad(o.data + ": no rate column and no rate history (give --rates or [rates] in the INI file)");
        const RateSource source = !o.rates.empty() ? RateSource::kRatesFile
                                  : !setup.rates.empty() ? RateSource::kIniFile
                                                         : RateSource::kRows;
        SettleTimeOrigin(setup.test, setup.rates, source, stepsDated, zero.has_value(),
                         source == RateSource::kIniFile ? o.ini : o.rates, units);
        if (!std::isnan(setup.well.pi)) setup.test = WithInitialPressure(setup.test, setup.well.pi);
        if (o.match.Requested())
            if (auto missing = MissingMatchValues(setup.well)) return bad(*missing);
        setup.iTestPeriod = o.period;
        const std::string tf = CLI::detail::to_lower(o.timeFunction);
        setup.time = tf == "superposition" ? TimeFunction::kSuperposition
                     : tf == "elapsed"     ? TimeFunction::kElapsed
                                           : TimeFunction::kAgarwal;
        setup.fSmoothing = o.smoothing;
        setup.bProductionHistory = !o.match.productionData.empty();

        analysis.Build(setup);
        if (auto problem = SmoothingProblem(analysis, o.smoothing)) return bad(*problem);
        if (auto problem = LogLogPlotProblem(analysis, units, o.match.Requested())) {
            const std::string what = o.data + ": " + *problem;
            if (o.json) PrintJsonFailure(out, "refused", what);
            err << "korva-match: " << what << '\n';
            return kExitRefused;
        }
        // The engine's table holds the measured rows now: a long record is not kept twice.
        for (auto* rows : {&setup.test.t, &setup.test.p, &setup.test.q}) std::vector<double>().swap(*rows);
        Report report = RunMatch(analysis, setup, o.match, units);
        report.reference = *reference;

        if (!report.refusal.empty()) {
            // No output file of a run that did not do what was asked.
            if (o.json) PrintJson(out, report, units);
            else PrintText(out, report, units);
            err << "korva-match: " << report.refusal << '\n';
            return kExitRefused;
        }
        // Files first, all complete or none at all; then what is printed.
        OutputFiles files;
        if (!o.csv.empty() && !files.Add(o.csv, [&](const std::string& tmp) {
                return WriteLogLogCsv(tmp, analysis.LogLogRows(), report.loglogY, TimeAxisName(setup.time));
            }))
            return bad("--loglog-csv " + o.csv + ": cannot be written");
        if (!o.png.empty() && !files.Add(o.png, [&](const std::string& tmp) {
                return WritePlotPng(tmp, analysis, report, o.wholeFamily);
            }))
            return bad("--png " + o.png + ": cannot be written");
        if (auto failed = files.Commit()) return bad(*failed + ": cannot be put in place");
        if (o.json) PrintJson(out, report, units);
        else PrintText(out, report, units);
        if (reportOut) *reportOut = report;
        return kExitOk;
    } catch (const InputError& e) {
        return bad(e.what());
    } catch (const EngineRefusal& e) {
        if (o.json) PrintJsonFailure(out, "refused", e.what());
        err << "korva-match: " << e.what() << '\n';
        return kExitRefused;
    } catch (const std::exception& e) {
        if (o.json) PrintJsonFailure(out, "refused", e.what());
        err << "korva-match: " << e.what() << '\n';
        return kExitRefused;
    }
}

}  // namespace korva::match
