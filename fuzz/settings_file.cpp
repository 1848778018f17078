// The settings file: any bytes read; the workstation settings read from them
// write into a fresh file and read back unchanged.
#include "FuzzSupport.h"
#include "app/SettingsFile.h"
#include "core/IniFile.h"
#include "core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    if (HasUndefinedWin1250(content))
        return 0;
    const IniFile ini = IniFile::fromContent(content);
    TBeall read;
    ReadWorkstationSettings(read, ini, QStringLiteral("/nincs"));
    IniFile written;
    WriteWorkstationSettings(read, written);
    TBeall again;
    ReadWorkstationSettings(again, IniFile::fromContent(written.content()),
                            QStringLiteral("/nincs"));
    FUZZ_CHECK(again == read);
    // Writing into the file the bytes came from keeps working too.
    IniFile mixed = ini;
    WriteWorkstationSettings(read, mixed);
    TBeall third;
    ReadWorkstationSettings(third, IniFile::fromContent(mixed.content()), QStringLiteral("/nincs"));
    FUZZ_CHECK(third == read);
    return 0;
}
