// The stand-in host's command line. For now it reads models:
//
//   orvana --dump MODEL.ifc [MORE.ifc ...]
//
// prints the model (the files loaded one after the other) as text on standard
// output and the problems found on standard error. Exit status: 0 when the
// model was read (perhaps with warnings), 1 when a file could not be read at
// all, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/ifc/ifc_loader.h"
#include "host/model/model_dump.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: orvana --dump MODEL.ifc [MORE.ifc ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--dump") != 0) return usage();
    host::model::Model model;
    for (int i = 2; i < argc; ++i) {
        host::ifc::Diagnostics diagnostics;
        try {
            host::ifc::loadIfcFile(model, argv[i], diagnostics);
        } catch (const host::ifc::ReadError& error) {
            std::fprintf(stderr, "orvana: %s\n", error.what());
            return 1;
        }
        for (const std::string& line : diagnostics.lines()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], line.c_str());
        }
    }
    std::string text = host::model::dumpModel(model);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
