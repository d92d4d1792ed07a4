#pragma once

namespace inquiry {

// What the engine's units register with its registries when the program
// starts (the table-creation procedures of new account databases, the visitor
// factories of the listing), and take back when it ends. The engine root
// calls them; so do test fixtures. Each call of RegisterUnits needs one
// UnRegisterUnits; a RegisterUnits that raises has registered nothing.
void RegisterUnits();
// Raises when a visitor factory is still registered afterwards
// (kTextFactoryStillRegistered with the first such type); everything of its
// own is taken back first.
void UnRegisterUnits();

}  // namespace inquiry
