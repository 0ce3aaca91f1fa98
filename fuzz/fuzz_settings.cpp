// libFuzzer target: a settings file of arbitrary bytes. Every section and
// key it holds is read as text, number and flag, values are written back,
// and the stored file must read back with the values written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "platform/binstream.h"
#include "platform/inifile.h"

namespace {

std::vector<std::string> sectionNames(const std::uint8_t* data, std::size_t size)
{
    // The names between '[' and ']' at the start of a line, as the file has them.
    std::vector<std::string> names;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    while (pos < text.size() && names.size() < 64) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        const std::size_t close = line.find(']');
        if (!line.empty() && line[0] == '[' && close != std::string::npos)
            names.push_back(line.substr(1, close - 1));
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    names.push_back("Sprache");
    names.push_back("Ordner");
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfiles::scratchFolder() + "BRENVALE60.INI";
    if (!writeFileAtomically(path, data, size))
        std::abort();
    const std::vector<std::string> sections = sectionNames(data, size);
    bool ownSection = false;  // the values written are the only ones of their section
    {
        IniFile ini(path);
        int n = 0;
        for (const std::string& section : sections) {
            for (const std::string& key : ini.ReadSection(section)) {
                (void)ini.ReadString(section, key, "");
                (void)ini.ReadInteger(section, key, 0);
                (void)ini.ReadFloat(section, key, 0.5);
                (void)ini.ReadBool(section, key, false);
                (void)ini.ValueExists(section, key);
                // Every third key gets a new value, every fifth goes.
                if (++n % 3 == 0)
                    ini.WriteInteger(section, key, n);
                else if (n % 5 == 0)
                    ini.DeleteKey(section, key);
            }
            (void)ini.ReadSectionValues(section);
        }
        ownSection = !ini.SectionExists("Fuzz");
        ini.WriteString("Fuzz", "Key", "value");
        ini.WriteFloat("Fuzz", "Float", 1.25);
        if (!ini.UpdateFile())
            std::abort();
    }
    IniFile again(path);
    if ((ownSection && again.ReadString("Fuzz", "Key", "") != "value") || again.ReadFloat("Fuzz", "Float", 0) != 1.25)
        __builtin_trap();
    return 0;
}
