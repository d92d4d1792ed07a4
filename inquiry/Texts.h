#pragma once

// Every fixed text of the mail and inquiry engine, used by code and tests alike.
namespace inquiry {}
