#pragma once
// "Color Form": text colour from a 16-colour grid, a skin, the main window's background
// picture; "Save And Close" stores them with the active company.

#include "Localized.h"

#include "store/ActiveContext.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace orbalt::ui {

class TColorF : public LocalizedDialog {
    Q_OBJECT
public:
    TColorF(store::ActiveBooks& books, QWidget* parent = nullptr);

    void chooseColour(int gridIndex);
    // What the dialogs lead to, callable without them.
    bool loadSkinFile(QString const& path);
    void setPictureFile(QString const& path);
    // Stores colour, skin name and picture in the active company's row and closes; false when
    // the company has no row.
    bool saveAndClose();

    QToolButton* colourButton(int gridIndex) const;

protected:
    void retranslate() override;

private:
    void pickSkin();
    void pickPicture();

    store::ActiveBooks& m_books;
    QList<QToolButton*> m_colours;
    QLabel* m_preview;
    QLabel* m_colourLabel;
    QPushButton* m_skin;
    QPushButton* m_picture;
    QPushButton* m_save;
    QPushButton* m_close;
};

} // namespace orbalt::ui
