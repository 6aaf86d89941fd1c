/*
 * Builds a modal dialog with one radio button per searched field, a word box, a "partial" check
 * box and a default Search button. Each button's id is its position in the field list, so the
 * checked id picks the field name. Search fetches the dataset from the callback only when pressed,
 * hands the word, the partial flag, the match mode and the notifier to db::searchRecord, and
 * closes the window, emitting found first, when that call returns true.
 */
#include "SearchWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbalt::ui {

SearchWindow::SearchWindow(char const* context, Texts texts, std::function<db::Dataset&()> dataset, QStringList fields,
                           db::PartialMatch match, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_context(context), m_texts(std::move(texts)), m_dataset(std::move(dataset)), m_fields(std::move(fields)),
      m_match(match), m_notifier(notifier)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_byLabel = new QLabel(this);
    layout->addWidget(m_byLabel);
    auto* byRow = new QHBoxLayout;
    m_by = new QButtonGroup(this);
    for (int i = 0; i < m_fields.size(); ++i) {
        auto* b = new QRadioButton(this);
        b->setObjectName(m_fields[i]);
        // The id equals the index into m_fields; fieldIndex and search rely on this to map a
        // checked button back to its field.
        m_by->addButton(b, i);
        m_byButtons << b;
        byRow->addWidget(b);
    }
    // The first field starts checked, so checkedId does not begin at -1.
    m_byButtons.value(0)->setChecked(true);
    byRow->addStretch();
    layout->addLayout(byRow);
    auto* form = new QFormLayout;
    m_wordLabel = new QLabel(this);
    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("SearchWord"));
    form->addRow(m_wordLabel, m_word);
    layout->addLayout(form);
    m_partial = new QCheckBox(this);
    m_partial->setObjectName(QStringLiteral("Partial"));
    layout->addWidget(m_partial);
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("Search"));
    m_searchButton->setDefault(true);
    layout->addWidget(m_searchButton, 0, Qt::AlignRight);

    // idClicked fires only on user clicks. This is why setFieldIndex emits fieldChosen itself
    // after a programmatic setChecked.
    connect(m_by, &QButtonGroup::idClicked, this, &SearchWindow::fieldChosen);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchWindow::search);
}

void SearchWindow::retranslate()
{
    // The texts that differ between the search windows are their own, in their own context.
    auto own = [this](char const* s) { return QCoreApplication::translate(m_context, s); };
    setWindowTitle(own(m_texts.caption));
    m_byLabel->setText(own(m_texts.searchBy));
    for (int i = 0; i < m_byButtons.size(); ++i)
        m_byButtons[i]->setText(own(m_texts.fieldTitles.value(i)));
    m_partial->setText(own(m_texts.partial));
    m_wordLabel->setText(tr("Search Word"));
    m_searchButton->setText(tr("Search"));
}

int SearchWindow::fieldIndex() const
{
    return m_by->checkedId();
}

void SearchWindow::setFieldIndex(int index)
{
    // An index outside the buttons returns a null pointer from value, so nothing is checked or
    // emitted.
    if (auto* b = m_byButtons.value(index)) {
        b->setChecked(true);
        emit fieldChosen(index);
    }
}

void SearchWindow::showFieldIndex(int index)
{
    if (auto* b = m_byButtons.value(index))
        b->setChecked(true);
}

void SearchWindow::setWord(QString const& word)
{
    m_word->setText(word);
}

void SearchWindow::setPartial(bool partial)
{
    m_partial->setChecked(partial);
}

bool SearchWindow::search()
{
    db::Dataset& ds = m_dataset();
    // An inactive dataset is not searched; false is returned and the window stays open.
    if (!ds.isActive())
        return false;
    // If no button is checked, checkedId is -1, and the first field is used.
    QString const field = m_fields.value(std::max(0, fieldIndex()));
    bool const closes = db::searchRecord(ds, field, m_word->text(), m_partial->isChecked(), m_match, m_notifier);
    if (closes) {
        emit found();
        accept();
    }
    return closes;
}

} // namespace orbalt::ui
