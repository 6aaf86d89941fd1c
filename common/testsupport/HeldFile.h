#pragma once
// A file the running user can neither change nor remove while this object lives. File modes do
// not bind root, so for root the file gets its immutable flag (chattr +i); for anyone else the
// file and its folder lose their write bits. Everything is given back on destruction, so that
// the temporary folder can go.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <unistd.h>

namespace orbalt::test {

class HeldFile {
public:
    explicit HeldFile(QString path)
        : m_path(std::move(path)), m_folder(QFileInfo(m_path).absolutePath()), m_root(::geteuid() == 0)
    {
        m_fileMode = QFile::permissions(m_path);
        m_folderMode = QFile::permissions(m_folder);
        if (m_root) {
            m_held = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
        } else {
            m_held = QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadUser)
                && QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
        }
    }
    ~HeldFile()
    {
        if (m_root)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_folder, m_folderMode);
        QFile::setPermissions(m_path, m_fileMode);
    }
    HeldFile(HeldFile const&) = delete;
    HeldFile& operator=(HeldFile const&) = delete;

    // False where the file system has no immutable flag (a test then skips).
    bool held() const { return m_held; }
    // What the system says when the file is removed.
    QString removeError() const
    {
        return m_root ? QStringLiteral("Operation not permitted") : QStringLiteral("Permission denied");
    }

private:
    QString m_path;
    QString m_folder;
    bool m_root;
    bool m_held = false;
    QFile::Permissions m_fileMode;
    QFile::Permissions m_folderMode;
};

} // namespace orbalt::test
