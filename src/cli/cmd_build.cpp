// owave build FILE.json -o OUT.wve: the experiment file from its JSON form.
#include "cli/commands.h"
#include "cli/docjson.h"
#include "cli/usage.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

int Usage(const std::string& what) {
    std::fprintf(stderr, "owave build: %s\n%s", what.c_str(), UsageLine("build").c_str());
    return 2;
}

// The memory that a JSON experiment may take while it is read: more than the largest
// experiment file that opens (64 MiB: a polygon of 2.4 million vertices takes about 420 MiB
// as JSON), and little enough to stay clear of the address-space limits the tool runs under.
constexpr std::size_t kMaxJsonMemory = std::size_t{512} << 20;

struct JsonTooLarge {};

// Counts what the values of a JSON text take in memory as a tree, without building it; throws
// JsonTooLarge as soon as that exceeds kMaxJsonMemory. Syntax errors end the count quietly:
// the parse that follows reports them.
class MemoryCount {
public:
    using Number = ReadJson::number_integer_t;
    using Unsigned = ReadJson::number_unsigned_t;
    using Float = ReadJson::number_float_t;

    bool null() { return Add(16); }
    bool boolean(bool) { return Add(16); }
    bool number_integer(Number) { return Add(16); }
    bool number_unsigned(Unsigned) { return Add(16); }
    bool number_float(Float, const std::string&) { return Add(16); }
    bool string(std::string& text) { return Add(16 + text.size()); }
    bool binary(ReadJson::binary_t& bytes) { return Add(16 + bytes.size()); }
    bool start_object(std::size_t) { return Add(80); }            // the value and its map
    bool key(std::string& text) { return Add(96 + text.size()); } // a node of the map
    bool end_object() { return true; }
    bool start_array(std::size_t) { return Add(48); } // the value and its vector
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
        return false;
    }

private:
    bool Add(std::size_t bytes) {
        m_bytes += bytes;
        if (m_bytes > kMaxJsonMemory)
            throw JsonTooLarge{};
        return true;
    }

    std::size_t m_bytes = 0;
};

// Parses text once its tree is known to stay within kMaxJsonMemory (JsonTooLarge otherwise).
ReadJson ParseBoundedJson(const std::string& text) {
    MemoryCount count;
    ReadJson::sax_parse(text, &count);
    return ReadJson::parse(text);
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
        const std::string& a = args[i];
        if (a == "-o" || a == "--out") {
            if (output)
                return Usage("--out is given twice");
            if (i + 1 == args.size())
                return Usage("--out needs a file name");
            output = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option " + a);
        } else if (input || a.empty()) {
            return Usage(a.empty() ? std::string("an empty file name")
                                   : "unexpected argument " + a);
        } else {
            input = a;
        }
    }
    if (!input)
        return Usage("no JSON file given");
    if (!output || output->empty())
        return Usage("no experiment file to write (-o OUT.wve)");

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

    CWaveDoc doc(WaveObjectFactory());
    {
        ReadJson json;
        try {
            json = ParseBoundedJson(text);
        } catch (const JsonTooLarge&) {
            return Refuse(*input, "the JSON is too large: its values would take more than " +
                                      std::to_string(kMaxJsonMemory >> 20) + " MiB of memory");
        } catch (const nlohmann::json::exception& e) {
            return Refuse(*input, std::string("not valid JSON: ") + e.what());
        }
        try {
            JsonToDocument(json, doc);
        } catch (const JsonFormError& e) {
            return Refuse(*input, e.what());
        }
    }
    // What is written must open again: the reader's checks, its size limit included, apply to
    // the built file too.
    const std::vector<std::uint8_t> bytes = doc.SaveToBytes();
    if (bytes.size() > kMaxWaveFileBytes)
        return Refuse(*input, "the experiment file would take " + std::to_string(bytes.size()) +
                                  " bytes, and files larger than 64 MiB cannot be opened");
    CWaveDoc check(WaveObjectFactory());
    if (const kw::Result<void> reloaded = check.LoadFromBytes(bytes); !reloaded.ok())
        return Refuse(*input, "the experiment would not open: " + reloaded.error());
    if (const kw::Result<void> saved = SaveWaveDocFile(doc, *output); !saved.ok())
        return Refuse(*output, saved.error());
    return 0;
}
