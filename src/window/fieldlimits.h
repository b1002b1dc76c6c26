// Keeping a field's number between 0 and its maximum.
//
// limitField runs on every change of a field's text, typed or set by code.
// It replaces the text only when its number is out of range, so a text that
// reads as a number in range ("7a", ".5", "07", "-") stays exactly as typed.
#pragma once

#include "countertexts.h"

#include <QString>
#include <concepts>

namespace CounterTexts {

template <typename Field>
concept TextField = requires(Field &field, const QString &text) {
    { field.text() } -> std::convertible_to<QString>;
    field.setText(text);
};

// Setting the text raises the field's change notification again, which calls
// this once more; that inner call finds the number in range and stops.
template <TextField Field>
void limitField(Field &field, qint16 maximum)
{
    if (textToNumber(field.text()) > maximum)
        field.setText(decimalText(maximum));
    if (textToNumber(field.text()) < 0)
        field.setText(QStringLiteral("0"));
}

} // namespace CounterTexts
