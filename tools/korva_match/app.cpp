#include "korva_match/app.h"

#include <CLI/CLI.hpp>
#include <fontconfig/fontconfig.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

#include "korva_match/analysis.h"
#include "korva_match/checks.h"
#include "korva_match/cleanup.h"
#include "korva_match/input.h"
#include "korva_match/output.h"
#include "korva_match/printable.h"
#include "korva_match/report.h"
#include "support/net_format.h"
#include "support/regular_file.h"

namespace korva::match {

namespace {

// Fontconfig's set-up (its configuration files and font lists, some milliseconds) is done at
// the first text a run measures; it is started beside the reading of the data instead, and
// waited for before the match. Fontconfig sets itself up once however many threads ask. The
// thread takes the signal mask of the one that starts it; without a thread, the first text does
// it as before.
class FontSetUp {
public:
    FontSetUp() {
        try {
            thread_ = std::thread([] { FcInit(); });
        } catch (const std::exception&) {  // no thread (EAGAIN) or no memory for one
        }
    }
    ~FontSetUp() { Wait(); }
    FontSetUp(const FontSetUp&) = delete;
    FontSetUp& operator=(const FontSetUp&) = delete;
    void Wait() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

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
            throw InputError(where, 0, 0,
                             "'" + PrintableName(base) + "' is not a folder; korva-match keeps its scratch configuration there");
        PurgeEndedScratchFolders(base);  // what runs killed before their cleanup left here
        path_ = CreateRegisteredFolder(ScratchFolderPattern(base));
        if (path_.empty())
            throw InputError(where, 0, 0,
                             "no scratch folder can be made in '" + PrintableName(base) + "': " + FileErrorText(errno));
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

constexpr std::size_t kHelpWidth = 92;    // columns of the help text
constexpr std::size_t kHelpColumn = 30;   // where an option's description starts

const char* kUsage =
    "Usage: korva-match DATA [OPTIONS]\n"
    "       korva-match --list-models | --list-curves [--model M --method N --stage S] [--json]\n"
    "       korva-match --help | --version\n";

// Paragraphs, wrapped to the help's width; a line that starts with spaces is kept as it stands.
const char* kDescription =
    "Matches a measured well test on the type-curve plot of the korva engine and prints the "
    "results (to 4 significant digits; --json gives them in full).\n\n"
    "DATA is a CSV file of the measured test: a time column (hours since the start of the first "
    "rate period, or date-times such as 2024-03-01 06:30:00), a pressure column (bottom-hole "
    "pressure) and, unless --rates or the INI file gives the rate history, a rate column whose "
    "value on a row is the rate that flowed over the interval ending at that row (the interval "
    "before the first row starts at t = 0; 0 during a shut-in). Date-times do not say when the "
    "first rate began: give it with --time-zero, unless the first row's rate is 0 or a rate "
    "history in date-times starts it. Lines starting with '#' are comments. Columns are found by "
    "their header names (time..., pressure..., rate...) or chosen with --time-column etc. by name "
    "or position (1 = first).\n\n"
    "Values are in the unit system of --units: oilfield (psi, STB/d, ft, cp, 1/psi) or metric "
    "(kPa, m3/d, m, mPa.s, 1/kPa); times are in hours in both. A unit in a column's header "
    "(Time (h), Pressure [kPa], rate_stbd) is read in place of --units. An empty pressure cell "
    "leaves that row's pressure out (with a warning); NaN, NULL, -999.25 and the like are errors.\n\n"
    "Well, layer and fluid data come from an INI file (--ini) and the options below, which win:\n"
    "  [well]   name = ..., rw = wellbore radius\n"
    "  [layer]  h = net thickness, phi = porosity (fraction), pi = initial pressure\n"
    "  [fluid]  B = formation volume factor, mu = viscosity, ct = total compressibility\n"
    "  [rates]  step1 = time, rate   step2 = time, rate ...  (the rate from that time on)\n"
    "A match needs all six values; each must lie in its physical range. Unknown sections and "
    "names are errors.\n\n"
    "Without a match point korva-match prints what the data show to read one from (on a "
    "double-porosity --model, radial flow after the trough of the transition). The match "
    "point is placed to the nearest pixel of the engine's match window; the results say so when "
    "that moves it.\n\n"
    "Outputs replace only a regular file (or take a new name) in a folder that exists, never an "
    "input nor the file the program prints to, and are written only when the whole run succeeds "
    "and its results are printed. '-' is not standard output: outputs are files.\n\n"
    "Exit codes: 0 done; 1 the engine refused the analysis (its message is printed); 2 bad "
    "command line or input (file, line and column, or the option, are printed), or the results "
    "could not be printed.";

const char* kExamples =
    "Examples (from the source folder):\n"
    "  Look at the data first: the log-log plot, radial flow, and a match point for the\n"
    "  storage-and-skin family:\n"
    "    korva-match examples/Bourdet_1983_2.csv --ini examples/Bourdet_1983_2.ini \\\n"
    "      --png loglog.png\n"
    "  Match radial flow with storage and skin at a match point, beside the published answer:\n"
    "    korva-match examples/Bourdet_1983_2.csv --ini examples/Bourdet_1983_2.ini \\\n"
    "      --pressure-match 0.0114 --time-match 12 --png match.png \\\n"
    "      --reference \"k=21.5226 C=0.0770847 S=-3.47859\"\n"
    "  The same as JSON, the curve chosen, the log-log table written as CSV:\n"
    "    korva-match examples/Bourdet_1983_2.csv --ini examples/Bourdet_1983_2.ini \\\n"
    "      --pressure-match 0.0114 --time-match 12 --curve 3.16228 --json --loglog-csv loglog.csv\n";

// `text` wrapped to `width` columns, every line after the first indented by `indent`; the first
// line starts at column `first`. Explicit line ends are kept, and a line starting with spaces is
// not joined.
std::string Wrapped(const std::string& text, std::size_t first, std::size_t indent, std::size_t width = kHelpWidth) {
    std::string out;
    std::size_t column = first;
    std::istringstream lines(text);
    std::string line;
    bool bFirstLine = true;
    while (std::getline(lines, line)) {
        if (!bFirstLine) {
            out += '\n';
            column = 0;
        }
        bFirstLine = false;
        if (!line.empty() && line[0] == ' ') {
            out += std::string(column == 0 ? indent : 0, ' ') + line;
            continue;
        }
        std::istringstream words(line);
        std::string word;
        bool bLineStart = true;
        while (words >> word) {
            if (column == 0) {
                out += std::string(indent, ' ');
                column = indent;
            } else if (!bLineStart && column + 1 + word.size() > width) {
                out += '\n' + std::string(indent, ' ');
                column = indent;
                bLineStart = true;
            }
            if (!bLineStart) {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
            bLineStart = false;
        }
    }
    return out;
}

// The help: the usage first, the description, the options by group with their descriptions
// wrapped beside them, and the examples.
class HelpFormatter : public CLI::Formatter {
public:
    explicit HelpFormatter(std::vector<std::string> groups) : groups_(std::move(groups)) {}

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::string out = std::string(kUsage) + "\n" + Wrapped(app->get_description(), 0, 0) + "\n";
        for (const std::string& group : groups_) {
            const auto opts = app->get_options([&](const CLI::Option* o) { return o->get_group() == group; });
            if (opts.empty()) continue;
            out += "\n" + group + ":\n";
            for (const CLI::Option* o : opts) {
                const std::string name = "  " + (o->get_positional() ? o->get_name(true, false) : o->get_name(false, true)) +
                                         (o->get_positional() ? "" : make_option_opts(o));
                std::string desc = o->get_description();
                if (!o->get_default_str().empty()) desc += " (default: " + o->get_default_str() + ")";
                if (name.size() + 1 > kHelpColumn) out += name + "\n" + std::string(kHelpColumn, ' ');
                else out += name + std::string(kHelpColumn - name.size(), ' ');
                out += Wrapped(desc, kHelpColumn, kHelpColumn) + "\n";
            }
        }
        return out + "\n" + app->get_footer();
    }

    // The value's name only: the choices and the default are in the description.
    std::string make_option_opts(const CLI::Option* o) const override {
        if (o->get_type_size() == 0) return {};
        std::string type = o->get_type_name();
        type = type.substr(0, type.find(':'));
        return type.empty() ? std::string() : " " + type;
    }

private:
    std::vector<std::string> groups_;
};

// A message on standard error; what the user gave (a file name) cannot steer the terminal.
void PrintMessage(std::ostream& err, const std::string& what) { err << "korva-match: " << PrintableMessage(what) << '\n'; }

int BadInput(std::ostream& err, const std::string& what) {
    PrintMessage(err, what);
    return kExitBadInput;
}

// The lines of a file (its rows, with its header and comments), or nullopt when it cannot be read.
std::optional<std::size_t> LineCount(const std::string& path) {
    CRegularFile in;
    if (in.Open(path) != FileRead::Read) return std::nullopt;
    char buffer[1 << 16];
    std::size_t lines = 0;
    char last = '\n';
    for (std::ptrdiff_t n; (n = in.Read(buffer, sizeof buffer)) > 0;) {
        lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
        last = buffer[n - 1];
    }
    if (in.Failed()) return std::nullopt;
    return lines + (last != '\n' ? 1 : 0);
}

// Memory ran out: while the measured test was read (with its file's lines) or analysed (with
// its rows), while the output `writing` ("--png FILE") was written (with the rows), or elsewhere;
// with the limit of the address space where one is set.
std::string MemoryRanOut(const std::string& data, bool bReading, std::optional<std::size_t> rows,
                         const std::string& writing = {}) {
    std::string what = "memory ran out";
    if (bReading) {
        const auto lines = LineCount(data);
        what = PrintableName(data) + ": memory ran out reading " + (lines ? "its " + std::to_string(*lines) + " lines" : "it");
    } else if (!writing.empty()) {
        what = writing + ": memory ran out writing it" +
               (rows ? ", for the " + std::to_string(*rows) + " rows of " + PrintableName(data) : std::string());
    } else if (rows) {
        what = PrintableName(data) + ": memory ran out analysing its " + std::to_string(*rows) + " rows";
    }
    struct rlimit space {};
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        what += " (ulimit -v allows " + std::to_string(space.rlim_cur >> 20) + " MiB of address space)";
    return what + (bReading || rows || !writing.empty() ? "; give korva-match more memory or a CSV of fewer rows" : "");
}

// Why what was printed on `out` did not reach it (flushed now), or nullopt.
std::optional<std::string> PrintProblem(std::ostream& out) {
    // A stream that failed already keeps the errno of its failed write (nothing was tried since).
    if (out) errno = 0;
    out.flush();
    if (out) return std::nullopt;
    const int e = errno;
    return std::string("the results cannot be printed on standard output") + (e ? std::string(": ") + std::strerror(e) : "");
}

// A run whose results did not reach standard output fails; when its pipe was closed under the
// default SIGPIPE the program is to end by that signal, as a pipeline expects, without a word.
int Unprinted(std::ostream& err, const std::string& problem) {
    if (BrokenPipe()) return kExitBadInput;
    return BadInput(err, problem);
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Report* reportOut) {
    Options o;
    CLI::App app(kDescription, "korva-match");
    const std::string kData = "Data and columns", kWell = "Well and fluid", kTime = "Time function and smoothing",
                      kPoint = "Match point", kStages = "Stages and dialogs", kOutputs = "Outputs", kListings = "Listings";
    app.formatter(std::make_shared<HelpFormatter>(
        std::vector<std::string>{kData, kWell, kTime, kPoint, kStages, kOutputs, kListings}));
    app.footer(kExamples);
    app.set_help_flag("-h,--help", "print this help");
    app.add_option("DATA", o.data, "measured test (CSV)")->group(kData);
    app.add_option("--rates", o.rates, "rate history CSV: time, rate from that time on")->type_name("FILE")->group(kData);
    app.add_option("--units", o.units, "unit system of every input and output value: oilfield or metric")
        ->check(CLI::IsMember({"oilfield", "metric"}, CLI::ignore_case))
        ->capture_default_str()
        ->type_name("SYSTEM")
        ->group(kData);
    app.add_option("--time-column", o.columns.time, "time column: header name or position")->type_name("COL")->group(kData);
    app.add_option("--pressure-column", o.columns.pressure, "pressure column: header name or position")
        ->type_name("COL")
        ->group(kData);
    app.add_option("--rate-column", o.columns.rate, "rate column: header name or position")->type_name("COL")->group(kData);
    app.add_option("--time-zero", o.timeZero,
                   "date-time of t = 0, the start of the first rate period, when times are date-times")
        ->type_name("DATETIME")
        ->group(kData);
    app.add_option("--period", o.period, "test period to analyse, 1 = first (default: the last build-up)")
        ->type_name("N")
        ->group(kData);
    app.add_option("--ini", o.ini, "well, layer, fluid and rate data (INI)")->type_name("FILE")->group(kWell);
    app.add_option("--well-name", o.wellName, "well name for the title")->type_name("NAME")->group(kWell);
    app.add_option("--rw", o.rw, "wellbore radius")->type_name("X")->group(kWell);
    app.add_option("--h", o.h, "net formation thickness")->type_name("X")->group(kWell);
    app.add_option("--phi", o.phi, "porosity, fraction")->type_name("X")->group(kWell);
    app.add_option("--B", o.B, "oil formation volume factor, RB/STB")->type_name("X")->group(kWell);
    app.add_option("--mu", o.mu, "oil viscosity")->type_name("X")->group(kWell);
    app.add_option("--ct", o.ct, "total compressibility")->type_name("X")->group(kWell);
    app.add_option("--initial-pressure", o.pi,
                   "pressure at t = 0, for a drawdown from rest whose data have no row there")
        ->type_name("P")
        ->group(kWell);
    app.add_option("--time-function", o.timeFunction,
                   "time of the log-log and type-curve plots: agarwal, superposition or elapsed")
        ->check(CLI::IsMember({"agarwal", "superposition", "elapsed"}, CLI::ignore_case))
        ->capture_default_str()
        ->type_name("NAME")
        ->group(kTime);
    app.add_option("--smoothing", o.smoothing, "derivative smoothing distance L (ln time); 0: none")
        ->capture_default_str()
        ->type_name("L")
        ->group(kTime);
    AddMatchOptions(app, o.match);
    app.add_option("--png", o.png, "write the plot as PNG to this file")->type_name("FILE")->group(kOutputs);
    app.add_flag("--all-curves", o.wholeFamily,
                 "draw every curve of the family in the PNG (default: the matched curve and two on each side)")
        ->group(kOutputs);
    app.add_option("--loglog-csv", o.csv, "write the log-log table (time, pressure change, derivative) as CSV")
        ->type_name("FILE")
        ->group(kOutputs);
    app.add_flag("--json", o.json, "print the results as JSON")->group(kOutputs);
    app.add_option("--reference", o.reference,
                   "published answer printed beside the results of a match, e.g. \"k=21.5 C=0.077 S=-3.5\" (user "
                   "units; each name a result's symbol, once)")
        ->type_name("\"NAME=VALUE ...\"")
        ->group(kOutputs);
    app.add_flag("--list-models", o.listModels, "list the models, methods and stages that can be matched")->group(kListings);
    app.add_flag("--list-curves", o.listCurves, "list the curves (label values) of the family of --model, --method, --stage")
        ->group(kListings);
    app.add_flag("--version", o.version, "print the program's version")->group(kListings);
    app.get_help_ptr()->group(kListings);
    // The match options by group; a repeatable option takes one value each time it is given.
    for (const auto& [group, names] :
         {std::pair{kPoint, std::vector<std::string>{"--model", "--method", "--stage", "--pressure-match", "--time-match",
                                                     "--x-shift", "--y-shift", "--move", "--curve", "--late-curve",
                                                     "--force-k", "--lw", "--production-data"}},
          std::pair{kStages, std::vector<std::string>{"--next-stage", "--back", "--zwd", "--pext", "--selected-point"}}})
        for (const std::string& name : names)
            if (CLI::Option* opt = app.get_option_no_throw(name)) opt->group(group);
    for (const auto& [name, value] : {std::pair{"--model", "NAME"}, std::pair{"--method", "N"}, std::pair{"--stage", "N"},
                                      std::pair{"--pressure-match", "X"}, std::pair{"--time-match", "X"},
                                      std::pair{"--x-shift", "DECADES"}, std::pair{"--y-shift", "DECADES"},
                                      std::pair{"--move", "DX,DY"}, std::pair{"--curve", "LABEL"},
                                      std::pair{"--late-curve", "LABEL"}, std::pair{"--force-k", "K"}, std::pair{"--lw", "L"},
                                      std::pair{"--production-data", "KIND"}, std::pair{"--next-stage", "POINT"},
                                      std::pair{"--back", "N"}, std::pair{"--zwd", "Z"}, std::pair{"--pext", "P"},
                                      std::pair{"--selected-point", "HOURS"}})
        if (CLI::Option* opt = app.get_option_no_throw(name)) opt->type_name(value);
    for (CLI::Option* opt : app.get_options()) opt->allow_extra_args(false);

    std::vector<std::string> rev(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
    try {
        app.parse(rev);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        return BadInput(err, std::string(e.what()) + " (see korva-match --help)");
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
    // A value given empty is no value: never read as the option left out ("" for a next stage
    // that does not move is a value).
    for (const CLI::Option* opt : app.get_options()) {
        if (opt->get_type_size() == 0 || opt->get_name() == "--next-stage") continue;
        for (const std::string& v : opt->results())
            if (v.find_first_not_of(" \t") == std::string::npos)
                return bad((opt->get_name().empty() ? std::string("DATA") : opt->get_name()) + ": the value is empty");
    }
    if (app.count("--period") > 0 && o.period < 1) return bad("--period must be 1 or more");
    if (auto problem = WellNameProblem(o.wellName)) return bad("--well-name: " + *problem);
    bool bReadingData = false;
    std::optional<std::size_t> rows;  // of the measured test, once read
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
        FontSetUp fonts;

        // The request first: the model, the match point and the options' ranges.
        if (auto problem = CheckMatchRequest(o.match)) return bad(*problem);
        // (the production-data curves take the model of their kind; the hint reads the data as the
        // model's reservoir)
        if (o.match.productionData.empty()) CheckedModel(analysis.Engine(), o.match);
        // 0: no smoothing, the derivative from the neighbouring points.
        if (!(o.smoothing >= 0.0 && std::isfinite(o.smoothing)))
            return bad("--smoothing must be a finite distance of 0 or more (ln time)");
        if (o.period < 0) return bad("--period must be 1 or more");
        std::string referenceProblem;
        const auto reference = ParseReference(o.reference, &referenceProblem);
        if (!reference) return bad(referenceProblem);
        if (!reference->empty() && !o.match.Requested())
            return bad("--reference needs a match point: the published answer is printed beside the match's results");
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
        // The rows give the rate up to each row, a rate history the rate from each time on: the
        // file of the one is never the other.
        if (std::error_code ec; !o.rates.empty() && std::filesystem::equivalent(o.rates, o.data, ec))
            return bad("--rates " + PrintableName(o.rates) +
                       ": the same file as DATA; a rate history gives the rate from each of its times on, DATA's rate "
                       "column the rate up to each row: leave --rates out to read DATA's rates");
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
        bReadingData = true;
        setup.test = ReadMeasuredTest(o.data, o.columns, units, zero);
        bReadingData = false;
        rows = setup.test.t.size();
        for (const std::string& w : setup.test.warnings) PrintMessage(err, "warning: " + w);
        const std::optional<double> origin = zero ? zero : setup.test.startDate;
        bool stepsDated = false;
        if (!o.rates.empty()) setup.rates = ReadRateHistory(o.rates, units, origin, &stepsDated);
        if (setup.rates.empty() && !setup.test.bHasRate)
            return bad(PrintableName(o.data) + ": no rate column and no rate history (give --rates or [rates] in the INI file)");
        // A time zero counts date-times: of hours alone it is not read.
        if (zero && !setup.test.startDate && !stepsDated)
            return bad("--time-zero: the times of " + PrintableName(o.data) +
                       (o.rates.empty() ? "" : " and of " + PrintableName(o.rates)) +
                       " are hours from t = 0, not date-times; leave --time-zero out");
        const RateSource source = !o.rates.empty() ? RateSource::kRatesFile
                                  : !setup.rates.empty() ? RateSource::kIniFile
                                                         : RateSource::kRows;
        if (source == RateSource::kRows && setup.test.negligibleRate) throw *setup.test.negligibleRate;
        SettleTimeOrigin(setup.test, setup.rates, source, stepsDated, zero.has_value(),
                         source == RateSource::kIniFile ? o.ini : o.rates, units);
        AlignRateSteps(setup.rates, setup.test.t);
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
        // The production-data curves are those of a drawdown at varying rates.
        if (setup.bProductionHistory && analysis.TestPeriodKind() != "drawdown")
            return bad("--production-data " + o.match.productionData + ": test period " +
                       std::to_string(analysis.TestPeriod()) + " (" + analysis.TestPeriodKind() +
                       ") is not a drawdown; the production-data curves match a drawdown at varying rates "
                       "(choose one with --period)");
        if (auto problem = SmoothingProblem(analysis, o.smoothing)) return bad(*problem);
        auto problem = RateChangeProblem(analysis);
        if (!problem) problem = LogLogPlotProblem(analysis, units, o.match.Requested());
        if (!problem) problem = PressureTrendProblem(analysis, units);
        if (problem) {
            const std::string what = PrintableName(o.data) + ": " + *problem;
            if (o.json) PrintJsonFailure(out, "refused", what);
            PrintMessage(err, what);
            return kExitRefused;
        }
        // The engine's table holds the measured rows now: a long record is not kept twice.
        for (auto* rows : {&setup.test.t, &setup.test.p, &setup.test.q}) std::vector<double>().swap(*rows);
        fonts.Wait();
        Report report = RunMatch(analysis, setup, o.match, units);
        report.reference = *reference;
        // Each published value stands beside a result of the same symbol.
        if (report.matched)
            for (const auto& entry : *reference)
                if (const std::string& name = entry.first;
                    std::none_of(report.results.begin(), report.results.end(),
                                 [&](const ResultLine& l) { return l.symbol == name; })) {
                    std::string symbols;
                    for (const ResultLine& l : report.results)
                        if (symbols.find(" " + l.symbol + ",") == std::string::npos) symbols += " " + l.symbol + ",";
                    if (!symbols.empty()) symbols.pop_back();
                    return bad("--reference: " + name + " is no result of this match (its results:" + symbols + ")");
                }
        if (report.matched) {
            CKorvaGlobalData& e = analysis.Engine();
            const bool bTransposed = e.IsMcKinley(e.iModel, e.iMethod);  // pressure on x, time on y
            report.pixelTime = bTransposed ? e.fyScale : e.fxScale;
            report.pixelPressure = bTransposed ? e.fxScale : e.fyScale;
        }

        if (!report.refusal.empty()) {
            // No output file of a run that did not do what was asked.
            if (o.json) PrintJson(out, report, units);
            else PrintText(out, report, units);
            PrintMessage(err, report.refusal);
            return kExitRefused;
        }
        // The files first, all complete or none at all; then what is printed, and only when that
        // reached its reader are the files put in place.
        OutputFiles files;
        auto unwritten = [&](const std::string& option, const std::string& path, const OutputFailure& f) {
            const std::string shown = option + " " + PrintableName(path);
            return bad(f.bMemory ? MemoryRanOut(o.data, false, rows, shown) : shown + ": " + f.problem);
        };
        if (!o.csv.empty())
            if (auto failure = files.Add("--loglog-csv", o.csv, [&](const std::string& tmp) {
                    return WriteLogLogCsv(tmp, analysis.LogLogRows(), report.loglogY, TimeAxisName(setup.time));
                }))
                return unwritten("--loglog-csv", o.csv, *failure);
        if (!o.png.empty())
            if (auto failure = files.Add("--png", o.png, [&](const std::string& tmp) {
                    return WritePlotPng(tmp, analysis, report, o.wholeFamily);
                }))
                return unwritten("--png", o.png, *failure);
        if (o.json) PrintJson(out, report, units);
        else PrintText(out, report, units);
        if (auto problem = PrintProblem(out)) return Unprinted(err, *problem);
        std::vector<std::string> notes;
        if (auto failed = files.Commit(&notes)) return BadInput(err, *failed);
        for (const std::string& note : notes) PrintMessage(err, "warning: " + note);
        if (reportOut) *reportOut = report;
        return kExitOk;
    } catch (const InputError& e) {
        return bad(e.what());
    } catch (const EngineRefusal& e) {
        if (o.json) PrintJsonFailure(out, "refused", e.what());
        PrintMessage(err, e.what());
        return kExitRefused;
    } catch (const std::bad_alloc&) {
        return bad(MemoryRanOut(o.data, bReadingData, rows));
    } catch (const std::exception& e) {
        if (o.json) PrintJsonFailure(out, "refused", e.what());
        PrintMessage(err, e.what());
        return kExitRefused;
    }
}

}  // namespace

int RunKorvaMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Report* reportOut) {
    int code = kExitOk;
    try {
        code = Run(args, out, err, reportOut);
    } catch (const std::bad_alloc&) {
        return BadInput(err, MemoryRanOut("", false, std::nullopt));
    } catch (const std::exception& e) {
        PrintMessage(err, e.what());
        return kExitRefused;
    }
    if (code != kExitOk) return code;
    // The help, the version and the listings are results too.
    if (auto problem = PrintProblem(out)) return Unprinted(err, *problem);
    return code;
}

}  // namespace korva::match
