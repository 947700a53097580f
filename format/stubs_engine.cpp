// Placeholder until the engine sources land (owners delete this file).
