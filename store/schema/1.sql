-- The concert of the seat and ticket manager, shared by several desks.
-- Version 1. The program runs this once on an empty database; a later
-- version adds a script of its own and raises schema_version.

CREATE TABLE schema_version (
    version integer NOT NULL
);
INSERT INTO schema_version VALUES (1);

-- One concert per database: its ticket titles, its identity on the tickets'
-- codes, the seating and the three category prices (in cent).
CREATE TABLE concert (
    id integer PRIMARY KEY CHECK (id = 1),
    title1 text NOT NULL,
    title2 text NOT NULL,
    code text NOT NULL,
    seating integer NOT NULL CHECK (seating BETWEEN 0 AND 2),
    price1 integer NOT NULL CHECK (price1 BETWEEN 0 AND 10000),
    price2 integer NOT NULL CHECK (price2 BETWEEN 0 AND 10000),
    price3 integer NOT NULL CHECK (price3 BETWEEN 0 AND 10000),
    last_number integer NOT NULL DEFAULT 0 -- the highest visitor number given out
);

-- Every seat of the hall with its price in cent.
CREATE TABLE seat (
    seat integer PRIMARY KEY CHECK (seat BETWEEN 1 AND 180),
    price integer NOT NULL CHECK (price BETWEEN 0 AND 100000)
);

CREATE TABLE visitor (
    number integer PRIMARY KEY CHECK (number <> 0),
    name text NOT NULL CHECK (strpos(name, ';') = 0), -- the data file's separator
    place text NOT NULL CHECK (strpos(place, ';') = 0),
    remark text NOT NULL,
    position integer NOT NULL -- the visitor's place in the list
);

-- A seat belongs to at most one visitor: one row per booked seat.
CREATE TABLE booking (
    seat integer PRIMARY KEY REFERENCES seat,
    visitor integer NOT NULL CHECK (visitor <> 0)
);

-- Seats let in at the door; only a booked seat can be.
CREATE TABLE admission (
    seat integer PRIMARY KEY REFERENCES booking,
    admitted_at bigint NOT NULL -- ms since the epoch
);

CREATE TABLE door_sale (
    key text PRIMARY KEY,
    visitor integer NOT NULL,
    payment text NOT NULL CHECK (payment IN ('Bar', 'Karte', 'Frei')),
    price integer NOT NULL CHECK (price >= 0), -- cent taken for all its seats
    sold_at text NOT NULL,                     -- ISO 8601 with the desk's offset from UTC
    position integer NOT NULL
);
