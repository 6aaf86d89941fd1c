#pragma once
// Period closing: a year goes open -> closed with entries allowed ("Create New Year": the next
// year is made, the master tables and every account's closing balance are carried into it) ->
// closed read-only ("Close This Year": the balances are carried again). "DeActive Closing Year"
// steps back once per use.
//
// Every step can be run again after an interruption (a killed process) and gives the same
// result: the next year's row, folder and alias are made only when missing, the next year's
// changes are one transaction, and the year is marked only after them, in one transaction of
// the master database.

#include "db/Progress.h"
#include "store/ActiveContext.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

namespace orbalt::accounts {

enum class ClosingStep { CreateNewYear, CloseThisYear, Nothing };
ClosingStep closingStep(store::YearState state);

// What the closing window says for a state, in the installed language; `button` is empty
// where nothing can be closed.
struct ClosingTexts {
    QString firstLine, secondLine, button;
};

struct ClosingHooks {
    std::function<void(int done, int total)> progress;        // accounts carried so far
    // Named points between and inside the steps ("year created", "carried 3" …).
    std::function<void(QString const& point)> checkpoint;
    // Shows the carry and may stop it (db::Cancelled): the next year's writes are rolled back,
    // and a next year this run created is removed again, so the year stays as it was.
    db::Progress* work = nullptr;
};

class YearClosing {
    Q_DECLARE_TR_FUNCTIONS(YearClosing)

public:
    // Works with the owner password of the settings, so that the closing has full rights
    // whatever password the caller's session presents. Refuses (StoreError) a year the company
    // does not have.
    YearClosing(store::Settings const& settings, int company, QString const& year);
    ~YearClosing();

    static ClosingTexts texts(store::YearState state);
    static QString closeOtherStations();
    static QString progressCaption();
    // Shown after a closing, in English in both languages.
    static QString restartMessage();

    int company() const { return m_company; }
    QString year() const { return m_year; }
    QString nextYear() const { return m_nextYear; }
    QString nextAlias() const { return store::DataRoot::aliasName(m_company, m_nextYear); }
    store::YearState state() const { return m_state; }
    ClosingStep nextStep() const { return closingStep(m_state); }

    // Runs the step the year's state offers and returns it; a read-only year is refused
    // (StoreError). Engine failures come as EngineError; nothing is marked then.
    ClosingStep run(ClosingHooks const& hooks = {});
    // "DeActive Closing Year" on this year (stepBackClosing); the caller has checked the
    // supervisor password.
    store::YearState stepBack();

private:
    void readState();
    bool nextYearExists();
    void createNewYear(ClosingHooks const& hooks);
    void closeThisYear(ClosingHooks const& hooks);
    void carryBalances(db::Database& thisYear, db::Database& nextYear, ClosingHooks const& hooks);
    void mark(ClosingStep step);

    db::Session m_owner;
    store::Store m_store;
    int m_company;
    QString m_year, m_nextYear;
    store::YearState m_state = store::YearState::Open;
};

// "DeActive Closing Year": clears Alias_Close when set, otherwise Alias_Post, of the company's
// year; returns the state the year is in afterwards (an open year stays open).
store::YearState stepBackClosing(db::Database& master, int company, QString const& year);

} // namespace orbalt::accounts
