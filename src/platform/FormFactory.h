#pragma once

#include <QWidget>

// Forms run their creation handler only once the whole object exists: a
// virtual call from a base constructor would never reach the derived form.
template <class Form> Form* createForm(QWidget* parent = nullptr) {
    auto* form = new Form(parent);
    form->FormCreate();
    return form;
}
