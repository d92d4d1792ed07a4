#pragma once

namespace inquiry {

// What the engine's units register with its registries when the program
// starts (the table-creation procedures of new account databases), and take
// back when it ends. The engine root calls them; so do test fixtures. Each
// call of RegisterUnits needs one UnRegisterUnits.
void RegisterUnits();
void UnRegisterUnits();

}  // namespace inquiry
