// Versions of the older family's network system files, read from version resources.

#include "CheckKit.h"
#include "SetupCheck.h"
#include "SystemFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orbalt::datacheck;
using namespace orbalt::datacheck::test;

namespace {

void putDword(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A VS_VERSIONINFO block as resource compilers lay it out: length, value length, type (32-bit
// resources only), the key, padding to 32 bits, then VS_FIXEDFILEINFO.
QByteArray versionResource(quint32 ms, quint32 ls, bool wide)
{
    QByteArray block;
    block.append(4, '\0');   // wLength, wValueLength: not read
    if (wide)
        block.append(2, '\0');   // wType
    for (char c : QByteArrayLiteral("VS_VERSION_INFO")) {
        block.append(c);
        if (wide)
            block.append('\0');
    }
    block.append(wide ? 2 : 1, '\0');
    while (block.size() % 4)
        block.append('\0');
    putDword(block, 0xFEEF04BD);
    putDword(block, 0x00010000);
    putDword(block, ms);
    putDword(block, ls);
    putDword(block, ms);   // product version
    putDword(block, ls);
    block.append(20, '\0');
    return block;
}

// A file with some code before and after the resource; the signature also appears in the
// code, without the key, where it must not be taken for the version.
QByteArray systemFile(quint32 ms, quint32 ls, bool wide)
{
    QByteArray code("LE\x01\x02 driver code ");
    putDword(code, 0xFEEF04BD);
    putDword(code, 0x00010000);
    putDword(code, 0x00090009);
    putDword(code, 0x00090009);
    return code + QByteArray(37, '\x90') + versionResource(ms, ls, wide) + QByteArray(64, '\xCC');
}

} // namespace

TEST(SystemFiles, VersionMessages)
{
    struct Case {
        char const* name;
        std::optional<QByteArray> content;   // none: no file
        char const* version;                 // as the message prints it; null: recent enough
    } const cases[] = {
        {"the minimum", systemFile(0x40000, 1116, false), nullptr},
        {"newer build", systemFile(0x40000, 1200, false), nullptr},
        {"newer minor", systemFile(0x4000A, 0, true), nullptr},
        {"newer third number", systemFile(0x40000, 0x10000, true), nullptr},
        {"one build older", systemFile(0x40000, 1115, false), "4.0.1115"},
        {"older major", systemFile(0x3000B, 0x00021111, true), "3.11.2.4369"},
        {"older, third number 0", systemFile(0x3000B, 950, true), "3.11.950"},
        {"no version resource", QByteArray("MZ plain file without resources"), "0.0.0"},
        {"missing file", std::nullopt, "0.0.0"},
    };
    SystemFile const& vredir = systemFiles()[0];
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QString path = QDir::toNativeSeparators(dir.path() + QStringLiteral("/VREDIR.VXD"));
        if (c.content)
            writeFile(path, *c.content);
        std::optional<QString> message = systemFileMessage(dir.path(), vredir);
        if (!c.version) {
            EXPECT_FALSE(message) << message->toStdString();
            continue;
        }
        ASSERT_TRUE(message);
        EXPECT_EQ(message->toStdString(),
                  QStringLiteral("You need a newer system file. %1 is version %2. It should be version 4.0.1116.\n\n"
                                 "Get an update to this file from https://support.microsoft.com/")
                      .arg(path, QLatin1String(c.version))
                      .toStdString());
    }
}

TEST(SystemFiles, TheTwoFilesAndTheirMinimums)
{
    auto files = systemFiles();
    ASSERT_EQ(files.size(), 2u);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("VREDIR.VXD")), systemFile(0x40000, 1112, false));
    writeFile(dir.filePath(QStringLiteral("VNETSUP.VXD")), systemFile(0x40000, 1112, false));
    // 4.0.1112 is enough for VNETSUP but not for VREDIR.
    EXPECT_TRUE(systemFileMessage(dir.path(), files[0]));
    EXPECT_FALSE(systemFileMessage(dir.path(), files[1]));
}

TEST(SystemFiles, CheckedOnTheOlderFamilyOnly)
{
    QTemporaryDir empty;
    SetupOptions options;
    options.systemDir = empty.path();
    options.family = Family::WinNT;
    EXPECT_TRUE(runSetupCheck(options).versionMessages.isEmpty());
    options.family = Family::Win9x;
    SetupReport report = runSetupCheck(options);
    ASSERT_EQ(report.versionMessages.size(), 2);
    EXPECT_TRUE(report.versionMessages[1].contains(QStringLiteral("VNETSUP.VXD is version 0.0.0. It should be version 4.0.1112.")));
    EXPECT_TRUE(report.unsafe());
}
