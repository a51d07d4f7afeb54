-- The target database of the example: an older state of the source.
CREATE TABLE customer (
    id INT NOT NULL PRIMARY KEY,
    name VARCHAR(40) NOT NULL,
    email VARCHAR(120) NULL
);
INSERT INTO customer VALUES (1, 'Ada', 'ada@example.org'), (2, 'Brian', NULL), (4, 'Dana', 'dana@example.org'),
    (5, 'Emil', NULL);

CREATE TABLE product (
    id INT NOT NULL PRIMARY KEY,
    title VARCHAR(100) NOT NULL,
    price DECIMAL(10, 2) NOT NULL
);
INSERT INTO product VALUES (1, 'Kettle', 22.00), (2, 'Teapot', 18.00), (3, 'Cup', 4.00);

-- Only in the target.
CREATE VIEW cheap_product AS SELECT id, title FROM product WHERE price < 10;
