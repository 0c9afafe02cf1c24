#pragma once
// The value form "calc1" (the calculator): field 0 takes the number, field
// 1 shows the result. Enter converts (get_input); these routines open,
// clear and close the form.

namespace scr {
class Object;
enum class Next;
}  // namespace scr

namespace kvx {

// Enter on the unit bar: the calculator key bar, and the form run unless it
// is already on the screen. Stays.
scr::Next open_calc(scr::Object* obj);
// F2 in the form: both fields blank. Stays.
scr::Next clear_value_fields(scr::Object* obj);
// Named in the screen definitions: the form off the screen, the last result
// back to 0. Stays.
scr::Next clear_calc(scr::Object* obj);

// get_input as a routine of the screen library: Enter in the value form.
scr::Next get_input_routine(scr::Object* obj);

// F4 in the form: the number just converted in every unit of its quantity,
// in a list; Enter on one makes it the TO unit and converts. The error tone
// before anything is converted. Stays.
scr::Next show_every_value(scr::Object* obj);

}  // namespace kvx
