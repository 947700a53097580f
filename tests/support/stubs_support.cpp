// Placeholder until the test support lands (owner deletes this file).
