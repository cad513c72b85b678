// owave build FILE.json -o OUT.wve: the experiment file from its JSON form.
#include "cli/commands.h"
#include "cli/docjson.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: owave build FILE.json -o OUT.wve\n");
    return 2;
}

int Refuse(const std::string& source, const std::string& message) {
    std::fprintf(stderr, "owave: %s: %s\n", source.c_str(), message.c_str());
    return 1;
}

} // namespace

int CmdBuild(const Args& args) {
    std::optional<std::string> input;
    std::optional<std::string> output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (output || i + 1 == args.size())
                return Usage();
            output = args[++i];
        } else if (!input && !args[i].empty() && args[i][0] != '-') {
            input = args[i];
        } else {
            return Usage();
        }
    }
    if (!input || !output || output->empty())
        return Usage();

    std::error_code ec;
    const auto size = std::filesystem::file_size(*input, ec);
    if (ec)
        return Refuse(*input, ec.message());
    if (size > kMaxWaveFileBytes)
        return Refuse(*input, "the file is larger than 64 MiB");
    std::ifstream in(*input, std::ios::binary);
    if (!in)
        return Refuse(*input, "cannot be opened");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    OrderedJson json;
    try {
        json = OrderedJson::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Refuse(*input, std::string("not valid JSON: ") + e.what());
    }

    CWaveDoc doc(WaveObjectFactory());
    try {
        JsonToDocument(json, doc);
    } catch (const JsonFormError& e) {
        return Refuse(*input, e.what());
    }
    // What is written must open again: the reader's checks apply to the built file too.
    CWaveDoc check(WaveObjectFactory());
    if (auto error = check.LoadFromBytes(doc.SaveToBytes()))
        return Refuse(*input, "the experiment would not open: " + error->message);
    if (auto error = SaveWaveDocFile(doc, *output))
        return Refuse(*output, *error);
    return 0;
}
