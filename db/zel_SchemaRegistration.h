#pragma once
// The start-up registration of the persistent schema: every persistent class
// and every link and list type that the classes hold, in the schema's
// registration order.
//
// The registration lives in one source unit of this library. A static library
// links a unit only when something refers to it, so the class object of the
// persistent root refers to zel_schemaRegistration: every program that makes
// or reads persistent objects registers the whole schema before main.

extern const int zel_schemaRegistration;
