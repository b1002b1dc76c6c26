// Holds what the person types or pastes into a field to a few characters.
// QLineEdit::setMaxLength would also cut text that the program sets, and a
// loaded "201" must arrive whole; a validator only undoes the person's edits.
#pragma once

#include <QValidator>

class InputLength final : public QValidator
{
public:
    InputLength(int length, QObject *parent) : QValidator(parent), m_length(length) {}

    State validate(QString &input, int &) const override
    {
        return input.size() <= m_length ? Acceptable : Invalid;
    }

private:
    int m_length;
};

// How many characters a person may type into a field: the digits of its maximum.
constexpr int inputLength(int maximum)
{
    int digits = 1;
    for (; maximum >= 10; maximum /= 10)
        ++digits;
    return digits;
}
