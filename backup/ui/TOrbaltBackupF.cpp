/*
 * Builds and drives the backup window, a Backup page and a Restore page over one TBackupFile
 * engine. Each button handler checks isWorking, fills the engine's fields from the widgets and
 * hands one engine call to runInWorker, which runs it on a QThread and calls a completion callback
 * back on the GUI thread. The engine's progress, disk and error handlers run on that worker. They
 * reach the window only through queued or blocking invocations, the atomic stop flag and
 * m_engineError, which is read after the thread has finished. Every question and message goes
 * through the replaceable BackupPrompts.
 */
#include "TOrbaltBackupF.h"

#include "ArchiveFormat.h"
#include "ArchiveText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace orbalt::backup {

namespace {

// The items of the level choice, each selecting the level it names.
struct LevelItem {
    char const* text;
    TCompressionLevel level;
};
LevelItem const kLevels[] = {
    {"clFast", TCompressionLevel::clFastest},
    {"clDefault", TCompressionLevel::clDefault},
    {"clMax", TCompressionLevel::clMax},
    {"clNone", TCompressionLevel::clNone},
};

// Kilobytes rounded to the nearest integer, halves to even.
qint64 roundedKilobytes(qint64 bytes)
{
    // Example: 1536 bytes gives kb 1, rest 512 and an odd kb, so 2. 2560 bytes gives kb 2, rest
    // 512 and an even kb, so it stays 2. 1537 bytes rounds up to 2.
    qint64 kb = bytes / 1024, rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && kb % 2 != 0))
        ++kb;
    return kb;
}

// "name from 10:15, 1234 bytes" from a file-list line "name<TAB>stamp=size".
QString describeListLine(QString const& line)
{
    // Example: "a.txt<TAB>12345=678" gives name "a.txt", stamp 12345 and size "678". A line
    // without a tab gives an empty rest, so the stamp is 0 and the size is empty.
    QString const name = line.section(QLatin1Char('\t'), 0, 0);
    QString const rest = line.section(QLatin1Char('\t'), 1);
    uint32_t const stamp = uint32_t(rest.section(QLatin1Char('='), 0, 0).toInt());
    QString const size = rest.section(QLatin1Char('='), 1);
    // Only the time of day is shown. The date part of the converted stamp is dropped.
    QTime const time = QDateTime::fromSecsSinceEpoch(format::timeFromDosStamp(stamp)).time();
    return TOrbaltBackupF::tr("%1 from %2, %3 bytes").arg(name, QLocale::system().toString(time, QLocale::ShortFormat), size);
}

// Whether a mounted volume lives on a device the kernel marks removable, or on USB.
bool onRemovableDevice(QStorageInfo const& storage)
{
    QString const device = QString::fromLocal8Bit(storage.device());
    // Volumes not backed by a /dev node, such as tmpfs or network mounts, never count as
    // removable.
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // For "/dev/sdb1", mid(5) gives "sdb1". The canonical path resolves the sysfs link into the
    // real device tree. If the link does not exist, the result is empty, the loop below never runs
    // and the function returns false.
    QString const sys = QFileInfo(QStringLiteral("/sys/class/block/") + device.mid(5)).canonicalFilePath();
    if (sys.contains(QLatin1String("/usb")))
        return true;
    // A partition has no flag of its own: the disk above it has.
    for (QString dir = sys; dir.startsWith(QLatin1String("/sys/devices/")); dir = QFileInfo(dir).path()) {
        QFile flag(dir + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

// What the data tree holds: an archive is at most about that big.
qint64 treeSize(QString const& root)
{
    qint64 total = 0;
    // Hidden files are counted, while symlinks are skipped so that linked trees are not counted
    // twice or followed out of the root.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

// Example: a fixed disk with 5e9 free for a 3e9 estimate gives 0. A removable disk with 800e6 free
// goes through 1400000, 100000000 and 700000000 but not 2000000000, so it gives 700000000. With
// 1e6 free, no size fits and the smallest, 1400000, is kept. The result is always 0 or a
// kVolumeSizes entry, which presetVolumesFor relies on for findData.
int32_t TOrbaltBackupF::presetVolumeSize(qint64 estimatedArchive, qint64 freeBytes, bool removable)
{
    if (!removable && freeBytes >= estimatedArchive)
        return 0;
    int32_t size = kVolumeSizes[0];
    for (int32_t offered : kVolumeSizes)
        if (offered <= freeBytes)
            size = offered;
    return size;
}

QString BackupPrompts::archiveToCreate(QWidget* parent)
{
    QFileDialog dialog(parent, TOrbaltBackupF::tr("Create archive"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets ".bck", so showArchivesIn later lists it.
    dialog.setDefaultSuffix(QStringLiteral("bck"));
    dialog.setNameFilter(TOrbaltBackupF::tr("Backup archives (*.bck)"));
    // An empty string means cancelled, and callers test for exactly that.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void BackupPrompts::inform(QWidget* parent, QString const& text)
{
    // parent must not be null, because its window title becomes the box title. The same holds for
    // the other message prompts below.
    QMessageBox::information(parent, parent->windowTitle(), text);
}

void BackupPrompts::error(QWidget* parent, QString const& text)
{
    QMessageBox::critical(parent, parent->windowTitle(), text);
}

bool BackupPrompts::confirm(QWidget* parent, QString const& text)
{
    return QMessageBox::question(parent, parent->windowTitle(), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool BackupPrompts::okCancel(QWidget* parent, QString const& text)
{
    return QMessageBox::information(parent, parent->windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

QString BackupPrompts::restoreFolder(QWidget* parent, QString const& start)
{
    QFileDialog dialog(parent, TOrbaltBackupF::tr("Restore into folder"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void BackupPrompts::help(QWidget* parent, int topic)
{
    // Searches every generic data location for the topic's page, for example
    // ".../orbalt/help/backup/79.html" for kHelpTopic.
    QString const page = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("orbalt/help/backup/%1.html").arg(topic));
    // A page that is not found and a page the desktop cannot open both end in the same message.
    if (page.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        inform(parent, TOrbaltBackupF::tr("The help pages are not installed."));
}

TOrbaltBackupF::TOrbaltBackupF(QString dataRoot, std::unique_ptr<BackupPrompts> prompts, QWidget* parent)
    : QWidget(parent)
    , m_prompts(prompts ? std::move(prompts) : std::make_unique<BackupPrompts>())
    , m_dataRoot(std::move(dataRoot))
{
    setWindowTitle(tr("Orbalt Backup"));

    m_engine.SetBackupMode(TBackupMode::bmAll);
    m_engine.SaveFileID = true;
    m_engine.SetArchiveFlag = true;
    m_engine.RestoreMode = TRestoreMode::rmAll;
    // Without a data root, no state file path is given to the engine.
    if (!m_dataRoot.isEmpty())
        m_engine.ArchiveStateFile = QDir(m_dataRoot).filePath(QStringLiteral(".orbalt-archive-state")).toStdString();

    // The engine's handlers run on the worker thread.
    m_engine.OnProgress = [this](TBackupFile&, std::string const& file, int percent, bool& cont) {
        // The stop flag is atomic because cancelClick, closeEvent and the destructor set it from
        // the GUI thread. The handler only clears cont and never sets it true.
        if (m_stopRequested)
            cont = false;
        // Drops repeated identical reports so the GUI event queue is not flooded. runInWorker
        // resets these fields to -1 and empty before each run.
        if (percent == m_lastPercent && file == m_lastFile)
            return;
        m_lastPercent = percent;
        m_lastFile = file;
        // The name is converted here and captured by value, because file is only valid for this
        // call. setProgress then runs on the GUI thread.
        QMetaObject::invokeMethod(this, [this, name = QString::fromStdString(file), percent] { setProgress(name, percent); },
                                  Qt::QueuedConnection);
    };
    m_engine.OnNeedDisk = [this](TBackupFile&, uint16_t disk, bool& cont) {
        QString const text = tr("Please insert disk %1 and click OK to continue.").arg(disk);
        bool ok = false;
        // The worker blocks until the user answers on the GUI thread. That is why capturing ok and
        // text by reference is valid here.
        QMetaObject::invokeMethod(this, [&] { ok = m_prompts->okCancel(this, text); }, Qt::BlockingQueuedConnection);
        cont = ok;
    };
    // Only the last error text is kept. The finished handler in runInWorker shows it.
    m_engine.OnError = [this](TBackupFile&, int, std::string const& text) { m_engineError = QString::fromStdString(text); };

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(makeBackupPage(), tr("Backup"));
    m_pages->addTab(makeRestorePage(), tr("Restore"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // After the page is laid out: a hidden tree cannot scroll.
        QTimer::singleShot(0, this, [this] { m_folderTree->scrollTo(m_folderTree->currentIndex()); });
    });

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setVisible(false);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(1);   // a long file name must not widen the window
    // The progress bar's height is reserved up front so the layout keeps its height when the bar
    // is shown or hidden.
    m_status->setMinimumHeight(m_progress->sizeHint().height());   // no jump when the bar appears
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_status, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);
    resize(720, 480);
}

TOrbaltBackupF::~TOrbaltBackupF()
{
    // Stops and joins a running worker before the members it uses (the engine, the flags and this)
    // are destroyed.
    if (m_worker) {
        m_stopRequested = true;
        m_engine.Stop();
        m_worker->wait();
    }
}

QWidget* TOrbaltBackupF::makeBackupPage()
{
    auto* page = new QWidget;
    m_backupList = new QListWidget;
    m_backupList->setObjectName(QStringLiteral("backupList"));
    // The list only displays the entries; backupList reads every row regardless of selection.
    m_backupList->setSelectionMode(QAbstractItemView::NoSelection);
    m_title = new QLineEdit(tr("My backup"));
    m_title->setObjectName(QStringLiteral("backupTitle"));
    m_level = new QComboBox;
    m_level->setObjectName(QStringLiteral("compressionLevel"));
    for (auto const& item : kLevels)
        m_level->addItem(QString::fromLatin1(item.text));

    m_volumeSize = new QComboBox;
    m_volumeSize->setObjectName(QStringLiteral("volumeSize"));
    // The data 0 for "None" means no volumes. presetVolumesFor treats it as "not chosen yet", and
    // it becomes the engine's MaxSize.
    m_volumeSize->addItem(tr("None"), 0);
    for (int32_t size : kVolumeSizes)
        m_volumeSize->addItem(tr("%1 bytes").arg(QLocale().toString(size)), size);

    m_createButton = new QPushButton(tr("create archive !"));
    m_createButton->setObjectName(QStringLiteral("createArchive"));
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("backupCancel"));
    auto* help = new QPushButton(tr("Help"));
    help->setObjectName(QStringLiteral("help"));
    // The Cancel buttons on both pages share cancelClick: they close the window when idle and
    // abort a run otherwise.
    connect(m_createButton, &QPushButton::clicked, this, &TOrbaltBackupF::createArchiveClick);
    connect(cancel, &QPushButton::clicked, this, &TOrbaltBackupF::cancelClick);
    connect(help, &QPushButton::clicked, this, [this] { m_prompts->help(this, kHelpTopic); });

    auto* form = new QFormLayout;
    form->addRow(tr("Backup title:"), m_title);
    form->addRow(tr("Compression level"), m_level);
    form->addRow(tr("Volume size"), m_volumeSize);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_createButton);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("Files to back up:")));
    layout->addWidget(m_backupList, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return page;
}

QWidget* TOrbaltBackupF::makeRestorePage()
{
    auto* page = new QWidget;

    // Volumes stand where the drives were: a mounted disk or stick leads the folder tree there.
    m_drives = new QComboBox;
    for (QStorageInfo const& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            m_drives->addItem(volume.rootPath(), volume.rootPath());
    // The model is parented to the window and is never deleted by hand. Its filter shows folders
    // only.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    m_folderTree = new QTreeView;
    m_folderTree->setModel(m_folders);
    m_folderTree->setHeaderHidden(true);
    // Column 0 is the name. The size, type and date columns are hidden.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_folderTree->hideColumn(column);
    m_archives = new QListWidget;
    m_archives->setObjectName(QStringLiteral("archives"));

    connect(m_drives, &QComboBox::activated, this, [this](int index) { revealFolder(m_drives->itemData(index).toString()); });
    // The model reads folders in the background: bring the chosen one into view as they arrive.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this] {
        if (m_folderTree->currentIndex().isValid())
            m_folderTree->scrollTo(m_folderTree->currentIndex());
    });
    // Moving the tree's current folder, whether by the user or by revealFolder, refills the
    // archive list.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](QModelIndex const& current) { showArchivesIn(m_folders->filePath(current)); });
    // item is null when the list is cleared. That case is skipped so the last chosen archive stays
    // on the page.
    connect(m_archives, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            chooseArchive(item->data(Qt::UserRole).toString());
    });

    m_archiveTitle = new QLineEdit;
    m_archiveTitle->setObjectName(QStringLiteral("archiveTitle"));
    m_archiveTitle->setReadOnly(true);
    m_content = new QLineEdit;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setReadOnly(true);
    m_archiveFiles = new QListWidget;
    m_archiveFiles->setObjectName(QStringLiteral("archiveFiles"));
    m_archiveFiles->setSelectionMode(QAbstractItemView::NoSelection);

    m_restorePath = new QGroupBox(tr("Restore path"));
    m_originalPath = new QRadioButton(tr("Original path (overwrite original files)"));
    m_otherPath = new QRadioButton(tr("Other path:"));
    m_otherPath->setObjectName(QStringLiteral("otherPath"));
    m_otherFolder = new QLineEdit;
    m_otherFolder->setObjectName(QStringLiteral("otherFolder"));
    m_fullPath = new QCheckBox(tr("Restore full path"));
    m_fullPath->setObjectName(QStringLiteral("restoreFullPath"));
    // The stored-path choice is checked by default. Because the group is hidden, restoreClick
    // passes an empty folder unless something else checks the other choice.
    m_originalPath->setChecked(true);
    auto* pathLayout = new QGridLayout(m_restorePath);
    pathLayout->addWidget(m_originalPath, 0, 0, 1, 2);
    pathLayout->addWidget(m_otherPath, 1, 0);
    pathLayout->addWidget(m_otherFolder, 1, 1);
    pathLayout->addWidget(m_fullPath, 2, 1);
    connect(m_otherPath, &QRadioButton::toggled, this, &TOrbaltBackupF::updateRestorePathState);
    // Called once here so the other-path fields start disabled to match the initial radio state.
    updateRestorePathState();
    m_restorePath->setVisible(false);   // restores go to the stored paths

    m_restoreButton = new QPushButton(tr("Restore !"));
    m_restoreButton->setObjectName(QStringLiteral("restore"));
    // Stays disabled until chooseArchive receives a non-empty path.
    m_restoreButton->setEnabled(false);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("restoreCancel"));
    connect(m_restoreButton, &QPushButton::clicked, this, &TOrbaltBackupF::restoreClick);
    connect(cancel, &QPushButton::clicked, this, &TOrbaltBackupF::cancelClick);

    auto* left = new QVBoxLayout;
    left->addWidget(m_drives);
    left->addWidget(m_folderTree, 2);
    left->addWidget(new QLabel(tr("Archives:")));
    left->addWidget(m_archives, 1);
    auto* right = new QFormLayout;
    right->addRow(tr("Archive title:"), m_archiveTitle);
    right->addRow(tr("Content:"), m_content);
    right->addRow(m_archiveFiles);
    right->addRow(m_restorePath);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restoreButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    return page;
}

void TOrbaltBackupF::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs only while the list is empty, so showing the window again neither duplicates the entry
    // nor moves the tree.
    if (m_backupList->count() == 0 && !m_dataRoot.isEmpty()) {
        m_backupList->addItem(QDir::cleanPath(m_dataRoot) + QStringLiteral("/*.* /s"));
        // Selects the folder that contains the data root, which also lists the archives kept next
        // to it.
        revealFolder(QFileInfo(m_dataRoot).absolutePath());
    }
}

void TOrbaltBackupF::revealFolder(QString const& path)
{
    // The model loads folders asynchronously. The directoryLoaded connection scrolls again once
    // the target folder has arrived.
    QModelIndex const folder = m_folders->index(path);
    m_folderTree->setCurrentIndex(folder);
    m_folderTree->scrollTo(folder);
}

QStringList TOrbaltBackupF::backupList() const
{
    QStringList out;
    for (int i = 0; i < m_backupList->count(); ++i)
        out << m_backupList->item(i)->text();
    return out;
}

void TOrbaltBackupF::createArchiveClick()
{
    // Each entry point returns early while a worker runs, because the engine is shared and busy.
    if (isWorking())
        return;
    QStringList const list = backupList();
    if (list.isEmpty()) {
        m_prompts->inform(this, tr("No files added"));
        return;
    }
    QString const archive = m_prompts->archiveToCreate(this);
    if (archive.isEmpty())
        return;
    // Must come before MaxSize is read, because it may switch the combo from "None" to a preset
    // size.
    presetVolumesFor(archive);
    m_engine.MaxSize = m_volumeSize->currentData().toInt();
    m_engine.BackupTitle = m_title->text().toStdString();
    m_engine.SetBackupMode(TBackupMode::bmAll);
    // std::max guards against index -1 of an empty combo, which would otherwise index outside
    // kLevels.
    m_engine.CompressionLevel = kLevels[std::max(0, m_level->currentIndex())].level;
    m_engine.SaveFileID = true;
    std::vector<std::string> files;
    // Copied to std::string on this thread so the worker never touches widgets.
    for (QString const& entry : list)
        files.push_back(entry.toStdString());
    runInWorker([this, files, name = archive.toStdString()] { return m_engine.Backup(files, name); },
                // The engine leaves no unfinished archive, and an older one of that name as it was.
                [this](bool ok) {
                    if (ok)
                        m_prompts->inform(this, tr("Backup sucessful. Compression rate = %1 %").arg(m_engine.CompressionRate()));
                    else
                        m_prompts->inform(this, tr("Backup failed or aborted"));
                });
}

void TOrbaltBackupF::presetVolumesFor(QString const& archive)
{
    // Any non-zero choice is the user's and is never overridden.
    if (m_volumeSize->currentData().toInt() != 0)
        return;   // the user's own choice stands
    QStorageInfo const storage(QFileInfo(archive).absolutePath());
    // The whole data tree's size serves as an upper estimate of the archive. Free space and
    // removability are judged for the folder the archive goes into.
    int32_t const size = presetVolumeSize(treeSize(m_dataRoot), storage.bytesAvailable(), onRemovableDevice(storage));
    if (size == 0)
        return;
    m_volumeSize->setCurrentIndex(m_volumeSize->findData(size));
    m_prompts->inform(this, tr("The target is a removable disk or has too little free space - the archive is written "
                               "in volumes of %1 bytes; please have new empty disks ready")
                                .arg(QLocale().toString(size)));
}

void TOrbaltBackupF::showArchivesIn(QString const& folder)
{
    m_archives->clear();
    QDir const dir(folder);
    // Only regular files matching "*.bck" are listed, sorted by name. The full path goes into
    // UserRole for chooseArchive.
    for (QFileInfo const& file : dir.entryInfoList({QStringLiteral("*.bck")}, QDir::Files, QDir::Name)) {
        auto* item = new QListWidgetItem(file.fileName(), m_archives);
        item->setData(Qt::UserRole, file.absoluteFilePath());
    }
}

void TOrbaltBackupF::chooseArchive(QString const& path)
{
    if (isWorking())
        return;
    m_archivePath = path;
    std::vector<std::string> lines;
    // ReadArchiveInfo fills lines and returns the title. An empty title is taken as an unreadable
    // archive.
    QString const title = QString::fromStdString(format::archiveTextAsUtf8(m_engine.ReadArchiveInfo(path.toStdString(), &lines)));
    m_archiveTitle->setText(title);
    m_archiveFiles->clear();
    if (title.isEmpty()) {
        m_content->clear();
    } else {
        // FilesCount and TotalBytes are read right after ReadArchiveInfo, which has just loaded
        // them for this archive.
        m_content->setText(tr("%1 files, %2 KB total").arg(m_engine.FilesCount()).arg(roundedKilobytes(m_engine.TotalBytes())));
        for (auto const& line : lines)
            m_archiveFiles->addItem(describeListLine(QString::fromStdString(format::archiveTextAsUtf8(line))));
        // A readable archive without list lines gets one explanatory row instead of an empty list.
        if (lines.empty())
            m_archiveFiles->addItem(tr("No extended file information in this archive"));
    }
    // Enabled for any non-empty path, even when the title was empty, so the restore itself reports
    // the failure.
    m_restoreButton->setEnabled(!path.isEmpty());
}

void TOrbaltBackupF::updateRestorePathState()
{
    bool const other = m_otherPath->isChecked();
    m_otherFolder->setEnabled(other);
    m_fullPath->setEnabled(other);
}

void TOrbaltBackupF::restoreClick()
{
    if (isWorking())
        return;
    // Reset on every click so each restore covers all files.
    m_engine.RestoreMode = TRestoreMode::rmAll;
    QString folder;
    if (m_otherPath->isChecked()) {
        folder = m_otherFolder->text().trimmed();
        if (folder.isEmpty()) {
            m_prompts->inform(this, tr("Please enter a target path"));
            return;
        }
    }
    // Full path only counts while its checkbox is enabled, which is while the other path is
    // chosen.
    startRestore(folder, m_fullPath->isEnabled() && m_fullPath->isChecked());
}

void TOrbaltBackupF::startRestore(QString const& folder, bool fullPath)
{
    m_engine.RestoreFullPath = fullPath;
    // The engine receives the data root as the bound for restores to the stored paths.
    m_engine.RestoreRoot = m_dataRoot.toStdString();
    // The archive name and target are copied now, so a later chooseArchive cannot change a running
    // restore.
    runInWorker([this, name = m_archivePath.toStdString(), target = folder.toStdString()] {
        return m_engine.Restore(name, target);
    },
                [this, toStoredPaths = folder.isEmpty()](bool ok) {
                    if (ok) {
                        QStringList skipped;
                        for (auto const& file : m_engine.SkippedFiles())
                            skipped << QString::fromStdString(file);
                        if (!skipped.isEmpty())
                            m_prompts->error(this, tr("These files were skipped:") + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')));
                        m_prompts->inform(this, tr("Restore successfully finished, %1 files of %2 restored")
                                                    .arg(m_engine.FilesProcessed())
                                                    .arg(m_engine.FilesCount()));
                        return;
                    }
                    // Nothing was written: the stored tree can be rebuilt below a folder instead.
                    if (toStoredPaths && m_engine.ErrorCode() == beOutsideRoot) {
                        QString const other = m_prompts->restoreFolder(this, m_dataRoot);
                        if (!other.isEmpty())
                            return startRestore(other, true);
                    }
                    m_prompts->inform(this, tr("Restore failed or user has canceled"));
                });
}

void TOrbaltBackupF::cancelClick()
{
    // When idle, Cancel closes the window and goes through closeEvent.
    if (!isWorking()) {
        close();
        return;
    }
    if (m_prompts->confirm(this, tr("Do you want to abort the operation"))) {
        // Stopping is asynchronous. The run ends through its normal completion callback, with the
        // engine reporting failure or abort.
        m_stopRequested = true;
        m_engine.Stop();
    }
}

void TOrbaltBackupF::closeEvent(QCloseEvent* event)
{
    if (!isWorking()) {
        event->accept();
        return;
    }
    // The window stays open while the worker runs. m_closeWhenDone makes the finished handler call
    // close again, which is then accepted because m_worker is null by then.
    event->ignore();
    if (m_prompts->confirm(this, tr("Do you want to abort the operation"))) {
        m_closeWhenDone = true;
        m_stopRequested = true;
        m_engine.Stop();
    }
}

void TOrbaltBackupF::setProgress(QString const& file, int percent)
{
    // A report of 100 percent or more hides the bar and clears the status line.
    bool const running = percent < 100;
    m_progress->setVisible(running);
    m_progress->setValue(percent);
    m_status->setText(running ? file : QString());
}

void TOrbaltBackupF::runInWorker(std::function<bool()> work, std::function<void(bool)> done)
{
    // Per-run state is reset before the thread starts, because the handlers read it on the worker.
    m_stopRequested = false;
    m_engineError.clear();
    m_lastPercent = -1;
    m_lastFile.clear();
    m_createButton->setEnabled(false);
    m_restoreButton->setEnabled(false);
    // m_result is written on the worker and read only in the finished handler, after the thread
    // has ended.
    m_worker = QThread::create([this, work = std::move(work)] { m_result = work(); });
    // With this as the context object, the handler runs on the GUI thread.
    connect(m_worker, &QThread::finished, this, [this, done = std::move(done)] {
        m_worker->deleteLater();
        // Cleared before done runs, so done may start another run through runInWorker.
        m_worker = nullptr;
        m_createButton->setEnabled(true);
        m_restoreButton->setEnabled(!m_archivePath.isEmpty());
        // The engine's own error first, then how the operation ended.
        if (!m_engineError.isEmpty())
            m_prompts->error(this, m_engineError);
        done(m_result);
        if (m_closeWhenDone)
            close();
    });
    m_worker->start();
}

} // namespace orbalt::backup
