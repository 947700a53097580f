// Placeholder until the velmor sources land (owners delete this file).
