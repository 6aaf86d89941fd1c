#pragma once
// The backup program's window: a "Backup" page that archives the whole data tree and a
// "Restore" page that reads an archive back, with a progress bar and a status line. The
// engine runs on a worker thread so the window stays responsive and Cancel can stop it.

#include "BackupFile.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QThread;
class QTreeView;

namespace orbalt::backup {

// What the window asks and tells the user; tests answer without dialogs.
class BackupPrompts {
public:
    virtual ~BackupPrompts() = default;
    virtual QString archiveToCreate(QWidget* parent);          // empty: cancelled
    virtual void inform(QWidget* parent, QString const& text);
    virtual void error(QWidget* parent, QString const& text);
    virtual bool confirm(QWidget* parent, QString const& text);   // Yes / No
    virtual bool okCancel(QWidget* parent, QString const& text);  // OK / Cancel
    virtual QString restoreFolder(QWidget* parent, QString const& start);   // empty: cancelled
    virtual void help(QWidget* parent, int topic);
};

class TOrbaltBackupF : public QWidget {
    Q_OBJECT
public:
    // dataRoot: the tree the "Backup" page archives. prompts: null for the real dialogs.
    explicit TOrbaltBackupF(QString dataRoot, std::unique_ptr<BackupPrompts> prompts = nullptr, QWidget* parent = nullptr);
    ~TOrbaltBackupF() override;

    static constexpr int kHelpTopic = 79;
    // The sizes the "Volume size" choice offers after "None", smallest first. 1,400,000 is the
    // floppy size; 2,000,000,000 stays below the 4 GB file limit of FAT32 sticks.
    static constexpr int32_t kVolumeSizes[] = {1400000, 100000000, 700000000, 2000000000};
    // The volume size to preset for a target, or 0: none for a fixed disk with room for the
    // estimated archive, else the largest offered size the free space holds (at least the smallest).
    static int32_t presetVolumeSize(qint64 estimatedArchive, qint64 freeBytes, bool removable);

    TBackupFile& engine() { return m_engine; }
    bool isWorking() const { return m_worker != nullptr; }
    QStringList backupList() const;
    // The "Restore" page: lists the archives of a folder, and reads one into the page.
    void showArchivesIn(QString const& folder);
    void chooseArchive(QString const& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeBackupPage();
    QWidget* makeRestorePage();
    void createArchiveClick();
    // Presets the volume size for the archive's folder when it is not chosen yet, and says so.
    void presetVolumesFor(QString const& archive);
    void restoreClick();
    // folder empty: the stored paths, inside the data root only.
    void startRestore(QString const& folder, bool fullPath);
    void cancelClick();
    void updateRestorePathState();
    void revealFolder(QString const& path);
    void setProgress(QString const& file, int percent);
    // Runs work on the worker thread; done gets its result back on this thread.
    void runInWorker(std::function<bool()> work, std::function<void(bool)> done);

    TBackupFile m_engine;
    std::unique_ptr<BackupPrompts> m_prompts;
    QString m_dataRoot;
    QString m_archivePath;
    QThread* m_worker = nullptr;
    bool m_result = false;
    bool m_closeWhenDone = false;
    std::atomic<bool> m_stopRequested{false};
    QString m_engineError;        // set on the worker, read after it finished
    int m_lastPercent = -1;       // the worker's last progress, to pass on changes only
    std::string m_lastFile;

    QTabWidget* m_pages;
    QListWidget* m_backupList;
    QLineEdit* m_title;
    QComboBox* m_level;
    QComboBox* m_volumeSize;
    QPushButton* m_createButton;
    QComboBox* m_drives;
    QFileSystemModel* m_folders;
    QTreeView* m_folderTree;
    QListWidget* m_archives;
    QLineEdit* m_archiveTitle;
    QLineEdit* m_content;
    QListWidget* m_archiveFiles;
    QGroupBox* m_restorePath;
    QRadioButton* m_originalPath;
    QRadioButton* m_otherPath;
    QLineEdit* m_otherFolder;
    QCheckBox* m_fullPath;
    QPushButton* m_restoreButton;
    QProgressBar* m_progress;
    QLabel* m_status;
};

} // namespace orbalt::backup
