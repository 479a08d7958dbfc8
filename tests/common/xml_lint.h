#pragma once
// XML documents checked by xmllint for being namespace-well-formed: every
// tag closed, every attribute quoted, every prefix declared and bound once
// per element. The documents are given by name and bytes (a package's parts,
// say); the names head xmllint's messages.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace xml_lint {

using Documents = std::vector<std::pair<std::string, std::string>>;

// xmllint's messages on the documents that are not well-formed, each line
// naming its document; "" when all are, when there are none, or when
// xmllint is not installed (outside_tools::WhyMissing says so).
inline std::string NotWellFormed(const Documents& documents) {
    if (documents.empty() || !outside_tools::WhyMissing(outside_tools::xmllint).empty()) return "";
    TempDir dir;
    std::vector<std::string> arguments = {"xmllint", "--noout", "--nonet"};
    for (size_t i = 0; i < documents.size(); ++i) {
        // "parts/<n>_<name with / as _>": each document a file of its own.
        std::string flat = std::to_string(i) + "_" + documents[i].first;
        std::replace(flat.begin(), flat.end(), '/', '_');
        arguments.push_back(dir.write("parts/" + flat, documents[i].second).string());
    }
    // A namespace error (a prefix never declared) leaves xmllint's status 0:
    // any message is a finding.
    const ProgramResult linted = run_program(arguments);
    std::string report = linted.out + linted.err;
    if (linted.status == 0 && report.empty()) return "";
    // The temporary folder says nothing: the messages name the documents.
    const std::string folder = (dir.path() / "parts").string() + "/";
    for (size_t at = report.find(folder); at != std::string::npos; at = report.find(folder, at))
        report.erase(at, folder.size());
    return report.empty() ? "xmllint failed with status " + std::to_string(linted.status) : report;
}

} // namespace xml_lint
