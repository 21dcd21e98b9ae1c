// The report printed as text or JSON.
#include "korva_match/report.h"

#include <algorithm>

#include "korva_match/json_text.h"
#include "support/net_format.h"

namespace korva::match {

void PrintText(std::ostream& out, const Report& r, const UserUnits& units) {
    out << "Well " << r.well << ", test period " << r.testPeriod << " (" << r.testKind << ") of " << r.dataFile << "\n";
    out << "Producing time tp = " << FormatG(r.tp, 6) << " hr, reference rate q = " << FormatG(r.q0, 6) << ' '
        << units.Unit(kTitleOilRate) << "\n";
    out << "Log-log plot: " << r.loglogPoints << " points on " << r.timeName << ", pressure change and derivative\n";
    if (!r.matched) return;
    out << "\nType-curve match: " << r.model << ", " << r.family << "\n";
    out << "Match point: x shift " << FormatG(r.xShift, 6) << " decades, y shift " << FormatG(r.yShift, 6)
        << " decades; closest curve " << r.curveLabel << "\n";
    if (r.stages.size() > 1) {
        out << "Stages matched:\n";
        for (const Report::Stage& s : r.stages)
            out << "  " << s.stage << " " << s.name << ": x shift " << FormatG(s.xShift, 6) << ", y shift "
                << FormatG(s.yShift, 6) << " decades; curve " << s.curveLabel
                << (s.lateCurveLabel.empty() ? "" : ", late curve " + s.lateCurveLabel) << "\n";
    }
    out << "\nResults\n";
    std::size_t wn = 0, ws = 0;
    for (const ResultLine& l : r.results) {
        wn = std::max(wn, l.name.size());
        ws = std::max(ws, l.text.size());
    }
    for (const ResultLine& l : r.results) {
        std::string line = "  " + l.name + std::string(wn - l.name.size(), ' ') + "  " + l.symbol + " = " + l.text;
        if (!l.unit.empty()) line += " " + l.unit;
        auto ref = r.reference.find(l.symbol);
        if (ref != r.reference.end()) {
            line += std::string(std::max<std::size_t>(2, ws + 12 - l.text.size() - l.unit.size()), ' ');
            line += "published " + FormatG(ref->second, 6) + (l.unit.empty() ? "" : " " + l.unit);
        }
        out << line << "\n";
    }
}

void PrintJson(std::ostream& out, const Report& r, const UserUnits& units) {
    out << "{\n  \"data\": " << JsonString(r.dataFile) << ",\n  \"well\": " << JsonString(r.well)
        << ",\n  \"test_period\": " << r.testPeriod << ",\n  \"test_kind\": " << JsonString(r.testKind)
        << ",\n  \"unit_system\": " << JsonString(units.System() == 1 ? "metric" : "oilfield")
        << ",\n  \"tp_hr\": " << JsonNumber(r.tp) << ",\n  \"rate\": {\"value\": " << JsonNumber(r.q0)
        << ", \"unit\": " << JsonString(units.Unit(kTitleOilRate)) << "},\n  \"loglog_points\": " << r.loglogPoints
        << ",\n  \"time_function\": " << JsonString(r.timeName) << ",\n  \"matched\": " << (r.matched ? "true" : "false");
    if (r.matched) {
        out << ",\n  \"model\": " << JsonString(r.model) << ",\n  \"family\": " << JsonString(r.family)
            << ",\n  \"x_shift\": " << JsonNumber(r.xShift) << ",\n  \"y_shift\": " << JsonNumber(r.yShift)
            << ",\n  \"stage\": " << r.stage << ",\n  \"stage_name\": " << JsonString(r.stageName)
            << ",\n  \"closest_curve\": " << JsonString(r.curveLabel) << ",\n  \"curve_value\": " << JsonNumber(r.curveValue)
            << ",\n  \"stages\": [";
        for (std::size_t i = 0; i < r.stages.size(); ++i) {
            const Report::Stage& s = r.stages[i];
            out << (i ? "," : "") << "\n    {\"stage\": " << s.stage << ", \"name\": " << JsonString(s.name)
                << ", \"movement\": " << s.movement << ", \"x_shift\": " << JsonNumber(s.xShift)
                << ", \"y_shift\": " << JsonNumber(s.yShift) << ", \"curve\": " << JsonString(s.curveLabel)
                << ", \"curve_value\": " << JsonNumber(s.curveValue);
            if (!s.lateCurveLabel.empty())
                out << ", \"late_curve\": " << JsonString(s.lateCurveLabel)
                    << ", \"late_curve_value\": " << JsonNumber(s.lateCurveValue);
            out << "}";
        }
        out << "\n  ],\n  \"results\": [";
        for (std::size_t i = 0; i < r.results.size(); ++i) {
            const ResultLine& l = r.results[i];
            out << (i ? "," : "") << "\n    {\"id\": " << l.iTitleID << ", \"name\": " << JsonString(l.name)
                << ", \"symbol\": " << JsonString(l.symbol) << ", \"value\": " << JsonNumber(l.value)
                << ", \"text\": " << JsonString(l.text) << ", \"unit\": " << JsonString(l.unit);
            auto ref = r.reference.find(l.symbol);
            if (ref != r.reference.end()) out << ", \"published\": " << JsonNumber(ref->second);
            out << "}";
        }
        out << "\n  ]";
    }
    if (!r.refusal.empty()) out << ",\n  \"refused\": " << JsonString(r.refusal);
    out << "\n}\n";
}
}  // namespace korva::match
