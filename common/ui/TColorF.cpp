/*
 * Builds the colour and background dialog, which applies each choice to the shared Appearance at
 * once and saves them for the company only on "Save And Close". A grid of swatch buttons, four per
 * row, is made from gridColours(), and each click passes its index to chooseColour. The skin and
 * picture buttons open file dialogs whose results go through loadSkinFile and setPictureFile,
 * which can also be called directly. saveAndClose writes Appearance's current state to the active
 * company's row and accepts the dialog.
 */
#include "TColorF.h"

#include "Appearance.h"
#include "GuiNotifier.h"
#include "SharePaths.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbalt::ui {

TColorF::TColorF(store::ActiveBooks& books, QWidget* parent) : LocalizedDialog(parent), m_books(books)
{
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    auto const& colours = gridColours();
    // Index i goes to row i / 4 and column i % 4, e.g. index 6 sits at row 1, column 2; m_colours
    // keeps the same order as gridColours().
    for (int i = 0; i < colours.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setFixedSize(28, 28);
        // name() gives the "#rrggbb" form that the style sheet paints as the swatch.
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #444; }").arg(colours[i].second.name()));
        grid->addWidget(b, i / 4, i % 4);
        m_colours << b;
        // The index is captured by value, so each button keeps its own swatch number.
        connect(b, &QToolButton::clicked, this, [this, i] { chooseColour(i); });
    }
    m_colourLabel = new QLabel(this);
    m_preview = new QLabel(this);
    m_preview->setFixedSize(160, 120);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setScaledContents(true);
    m_skin = new QPushButton(this);
    m_picture = new QPushButton(this);
    m_save = new QPushButton(this);
    m_close = new QPushButton(this);

    auto* left = new QVBoxLayout;
    left->addWidget(m_colourLabel);
    left->addLayout(grid);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(m_preview);
    right->addWidget(m_skin);
    right->addWidget(m_picture);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(m_skin, &QPushButton::clicked, this, &TColorF::pickSkin);
    connect(m_picture, &QPushButton::clicked, this, &TColorF::pickPicture);
    connect(m_save, &QPushButton::clicked, this, &TColorF::saveAndClose);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

QToolButton* TColorF::colourButton(int gridIndex) const
{
    return m_colours.value(gridIndex);
}

void TColorF::retranslate()
{
    setWindowTitle(tr("Color Form"));
    m_colourLabel->setText(tr("Text Colour"));
    m_skin->setText(tr("Load Skin"));
    m_picture->setText(tr("BG Picture"));
    m_save->setText(tr("Save And Close"));
    m_close->setText(tr("Close Without Save"));
    // The colours by their stored names; Arabic shows the colour's own name.
    for (int i = 0; i < m_colours.size(); ++i)
        m_colours[i]->setToolTip(tr(gridColours()[i].first.toLatin1().constData()));
}

void TColorF::chooseColour(int gridIndex)
{
    // Indexes outside the grid, such as -1, are ignored and leave the text colour as it was.
    if (gridIndex >= 0 && gridIndex < gridColours().size())
        Appearance::instance().setTextColour(gridColours()[gridIndex].second);
}

bool TColorF::loadSkinFile(QString const& path)
{
    // The result comes straight from Appearance; pickSkin turns false into an error message.
    return Appearance::instance().loadSkin(path);
}

void TColorF::setPictureFile(QString const& path)
{
    // setPictureFile does not test the file itself, so callers check that it reads as a picture
    // first, as pickPicture does.
    m_preview->setPixmap(QPixmap(path));
    Appearance::instance().setBackground(path);
}

void TColorF::pickSkin()
{
    QString path = QFileDialog::getOpenFileName(this, tr("Load Skin"), skinsDir(), tr("Skin files (*.qss)"));
    // Cancelling keeps the skin that was loaded; it is switched on again all the same.
    QString const file = path.isEmpty() ? Appearance::instance().skinPath() : path;
    // An empty result, from a cancel with no skin loaded, does nothing; a failed load names the
    // file in the error.
    if (!file.isEmpty() && !loadSkinFile(file))
        GuiNotifier(this).error(tr("Cannot read the skin %1").arg(file));
}

void TColorF::pickPicture()
{
    QString path = QFileDialog::getOpenFileName(this, tr("BG Picture"), QFileInfo(Appearance::instance().backgroundPath()).path(),
                                                tr("All (*.bmp *.png *.jpg *.ico)") + QStringLiteral(";;")
                                                    + tr("Bitmaps (*.bmp)") + QStringLiteral(";;")
                                                    + tr("PNG pictures (*.png)") + QStringLiteral(";;")
                                                    + tr("JPEG pictures (*.jpg)") + QStringLiteral(";;")
                                                    + tr("Icons (*.ico)"));
    // Cancelling the file dialog leaves the current picture unchanged.
    if (path.isEmpty())
        return;
    // The file is loaded once here only to test it; setPictureFile loads it again for the preview.
    if (QPixmap(path).isNull()) {
        GuiNotifier(this).error(tr("Cannot read the picture %1").arg(path));
        return;
    }
    setPictureFile(path);
}

bool TColorF::saveAndClose()
{
    bool saved = false;
    try {
        saved = store::saveCompanyLook(m_books.AccMasterDb(), m_books.context().ActiveCompNo, Appearance::instance().current());
    } catch (db::EngineError const& e) {
        GuiNotifier notifier(this);
        reportEngineError(notifier, e);
        return false;
    }
    // The dialog is accepted even when saved is false, so it closes whether or not the company had
    // a row.
    accept();
    return saved;
}

} // namespace orbalt::ui
