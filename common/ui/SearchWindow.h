#pragma once
// A search window over a dataset: the search word is looked up in one of a few fields, from
// the start of the field ("partial") or as the whole value. The account, cost-centre, group
// and statement windows and the stock master data windows each show one.

#include "db/Search.h"

#include "Localized.h"

#include <QList>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orbalt::ui {

class SearchWindow : public ui::LocalizedDialog {
    Q_OBJECT
public:
    // English texts, translated in the window's own context.
    struct Texts {
        char const* caption;
        char const* searchBy;
        QList<char const*> fieldTitles;
        char const* partial;
    };
    // The dataset searched is the one `dataset` returns when "Search" is pressed.
    SearchWindow(char const* context, Texts texts, std::function<db::Dataset&()> dataset, QStringList fields,
                 db::PartialMatch match, db::Notifier& notifier, QWidget* parent = nullptr);

    int fieldIndex() const;
    void setFieldIndex(int index);            // as a click on the choice
    void showFieldIndex(int index);           // checks it without acting
    void setWord(QString const& word);
    void setPartial(bool partial);
    // "Search": looks the word up; the window closes when the search says so.
    bool search();

signals:
    void fieldChosen(int index);
    void found();                              // a search closed the window (partial: matched or not)

protected:
    void retranslate() override;

private:
    char const* m_context;
    Texts m_texts;
    std::function<db::Dataset&()> m_dataset;
    QStringList m_fields;
    db::PartialMatch m_match;
    db::Notifier& m_notifier;
    QLabel* m_byLabel;
    QButtonGroup* m_by;
    QList<QRadioButton*> m_byButtons;
    QLabel* m_wordLabel;
    QLineEdit* m_word;
    QCheckBox* m_partial;
    QPushButton* m_searchButton;
};

} // namespace orbalt::ui
