// The compile unit that builds the tests' precompiled headers; the test programs reuse them.
